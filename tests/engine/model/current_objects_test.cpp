/*
 * Tests refreshCurrentObjects, which recomputes from the object slots the current and view
 * objects, the current light source, detector and polygon net, and the first defined and first
 * unplaced objects. Unless it is told to be quiet, it reports a new selection on the status hook.
 * Definitions are built with makeObject followed by noteDefinedObject, and a selection made with
 * setPendingSelection is used by the next refresh only. Further tests cover deleting rays.dat when
 * the light source leaves, list entry text and the checks in viewObjectArg.
 */
#include "engine/model/current_objects.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/engine/engine_fixture.h"

namespace fs = std::filesystem;

class CurrentObjectsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Gathers every status line into status so tests can count and read them.
        setStatusLineHook([this](const std::string& t) { status.push_back(t); });
    }
    // A definition as the define command completes it.
    ObjectRecord* define(int typeCode, bool place = false) {
        ObjectRecord* o = makeObject(typeCode);
        // Placed and activated are set together, as one placement.
        o->placed = o->activated = place ? 1 : 0;
        // Marks the object as just defined, so the next refresh selects it.
        noteDefinedObject(o->number);
        return o;
    }
    // A one-byte file is enough for the existence checks.
    void touchRays() { std::ofstream(home("rays.dat")) << "x"; }
    bool raysExist() { return fs::exists(home("rays.dat")); }
    std::vector<std::string> status;
};

TEST_F(CurrentObjectsTest, EmptyModelHasNoCurrentObjects) {
    // A stale view object is cleared when no objects exist.
    currentObjectsState().viewObject = 4;
    EXPECT_EQ(refreshCurrentObjects(0), 0);
    EXPECT_EQ(viewObject, 0);
    EXPECT_EQ(currentObject, 0);
    EXPECT_TRUE(status.empty());
}

TEST_F(CurrentObjectsTest, NewDefinitionBecomesTheSelection) {
    define(kTypeLens);
    define(kTypeMirror);
    EXPECT_EQ(refreshCurrentObjects(0), 2);
    EXPECT_EQ(currentObject, 2);
    EXPECT_EQ(viewObject, 2);
    EXPECT_EQ(firstDefinedObject, 1);
    EXPECT_EQ(firstUnplacedObject, 1);
    ASSERT_EQ(status.size(), 1u);
    // Two definitions before one refresh give a single status line, for object 2.
    EXPECT_EQ(status.back(), "Object 2 selected.");
}

TEST_F(CurrentObjectsTest, DefinitionIntoARevivedLowerSlotIsSelected) {
    ObjectRecord* first = define(kTypeLens);
    define(kTypeLens);
    define(kTypeLens);
    refreshCurrentObjects(0);
    deleteObjectNow(first);
    refreshCurrentObjects(0);
    EXPECT_EQ(viewObject, 3);
    // The freed slot 1 is reused by the next definition.
    EXPECT_EQ(define(kTypeMirror)->number, 1);
    refreshCurrentObjects(0);
    // currentObject stays at the highest object, 3, while the view moves to the new object 1.
    EXPECT_EQ(currentObject, 3);
    EXPECT_EQ(viewObject, 1);
    EXPECT_EQ(status.back(), "Object 1 selected.");
    // Only the refresh right after the definition selects it.
    setPendingSelection(1, 2);
    refreshCurrentObjects(0);
    // The pending selection wins over the earlier definition of object 1, and the next refresh
    // keeps it.
    EXPECT_EQ(viewObject, 2);
    refreshCurrentObjects(0);
    EXPECT_EQ(viewObject, 2);
}

TEST_F(CurrentObjectsTest, DeletedSelectionFallsBackToTheCurrentObject) {
    ObjectRecord* first = define(kTypeLens);
    define(kTypeLens);
    define(kTypeLens);
    refreshCurrentObjects(0);
    setPendingSelection(1, 1);
    refreshCurrentObjects(0);
    EXPECT_EQ(viewObject, 1);
    // The refresh consumes the pending selection.
    EXPECT_EQ(pendingSelection, 0);
    deleteObjectNow(first); // the highest object is unchanged
    refreshCurrentObjects(0);
    // The selected object 1 is gone, so the view falls back to currentObject.
    EXPECT_EQ(viewObject, 3);
    // A selection that names no object at all falls back the same way.
    setPendingSelection(1, 77);
    refreshCurrentObjects(0);
    EXPECT_EQ(viewObject, 3);
}

TEST_F(CurrentObjectsTest, LastObjectDeletedClearsEverything) {
    ObjectRecord* a = define(kTypeLightSource, true);
    ObjectRecord* b = define(kTypeRaytraceDetector, true);
    refreshCurrentObjects(0);
    EXPECT_EQ(currentLightSource, 1);
    EXPECT_EQ(currentDetector, 2);
    deleteObjectNow(a);
    deleteObjectNow(b);
    // With every object deleted, all the derived numbers go back to 0.
    EXPECT_EQ(refreshCurrentObjects(0), 0);
    EXPECT_EQ(currentObject, 0);
    EXPECT_EQ(viewObject, 0);
    EXPECT_EQ(currentLightSource, 0);
    EXPECT_EQ(currentDetector, 0);
    EXPECT_EQ(currentPolynet, 0);
    EXPECT_EQ(firstDefinedObject, 0);
    EXPECT_EQ(firstUnplacedObject, 0);
}

TEST_F(CurrentObjectsTest, HighestQualifyingObjectsAndUndefinedSlots) {
    define(kTypePolynet);          // 1: unplaced polygon net still counts
    define(kTypeRaytraceDetector); // 2: unplaced detector does not
    define(kTypeRaytraceDetector, true);
    define(kTypeLightSource, true);              // 4
    define(kTypePolynet, true);                  // 5
    define(kTypeLightSource);                    // 6: not placed
    // Object 7 occupies a slot but was never noted as defined.
    ObjectRecord* undefined = allocObjectSlot(); // 7: live but never completed
    (void)undefined;
    refreshCurrentObjects(1);
    // The incomplete object 7 is skipped, so the highest defined object, 6, is current.
    EXPECT_EQ(currentObject, 6);
    EXPECT_EQ(currentLightSource, 4);
    // Only placed detectors qualify, so 3 is chosen over 2; the highest qualifying net is 5, not
    // 1.
    EXPECT_EQ(currentDetector, 3);
    EXPECT_EQ(currentPolynet, 5);
    EXPECT_EQ(firstDefinedObject, 1);
    EXPECT_EQ(firstUnplacedObject, 1);
    EXPECT_EQ(viewObject, 6);
    EXPECT_EQ(isPolynet(1), 1);
    EXPECT_EQ(isPlacedDetector(2), 0);
    EXPECT_EQ(isPlacedLightSource(6), 0);
    EXPECT_EQ(isPlacedLightSource(0), 0);
    // Slot numbers 0 and 501 report 0.
    EXPECT_EQ(isPlacedLightSource(501), 0);
}

TEST_F(CurrentObjectsTest, SelectionPreferenceForSourcesDetectorsAndNets) {
    define(kTypeLightSource, true);      // 1
    define(kTypeLightSource, true);      // 2
    define(kTypeRaytraceDetector, true); // 3
    define(kTypeRaytraceDetector, true); // 4
    define(kTypePolynet);                // 5
    define(kTypePolynet);                // 6
    refreshCurrentObjects(0);
    EXPECT_EQ(currentLightSource, 2);
    EXPECT_EQ(currentDetector, 4);
    EXPECT_EQ(currentPolynet, 6);
    // Selects a source, a detector and then a net, one per refresh.
    for (int pick : {1, 3, 5}) {
        setPendingSelection(1, pick);
        refreshCurrentObjects(0);
    }
    // The picked source and detector stay current while another object is selected.
    EXPECT_EQ(currentLightSource, 1);
    EXPECT_EQ(currentDetector, 3);
    EXPECT_EQ(currentPolynet, 5);
    EXPECT_EQ(viewObject, 5);
    setPendingSelection(1, 4);
    refreshCurrentObjects(0);
    EXPECT_EQ(currentLightSource, 1);
    EXPECT_EQ(currentDetector, 4);
    EXPECT_EQ(currentPolynet, 6); // a net is current only while selected
    // Once the earlier choice no longer qualifies, the highest one is current again.
    getObject(0)->placed = 0;
    refreshCurrentObjects(0);
    EXPECT_EQ(currentLightSource, 2);
}

TEST_F(CurrentObjectsTest, PendingSelectionOfAnUnplacedObjectIsTheFirstUnplaced) {
    define(kTypeLens, true);
    define(kTypeLens);
    define(kTypeLens);
    setPendingSelection(1, 3);
    // For the refresh that selects object 3, firstUnplacedObject follows the selection.
    refreshCurrentObjects(0);
    EXPECT_EQ(firstUnplacedObject, 3);
    refreshCurrentObjects(0);
    // On the next refresh it is the lowest unplaced object, 2.
    EXPECT_EQ(firstUnplacedObject, 2);
}

TEST_F(CurrentObjectsTest, RayFileGoesWhenTheLightSourceGoes) {
    touchRays();
    define(kTypeLens, true);
    refreshCurrentObjects(0);
    EXPECT_TRUE(raysExist()); // rays of a trace from another object stay
    ObjectRecord* lamp = define(kTypeLightSource, true);
    refreshCurrentObjects(0);
    EXPECT_TRUE(raysExist());
    // Unplacing the only light source makes the next refresh delete rays.dat.
    lamp->placed = lamp->activated = 0; // removed from the workbox
    refreshCurrentObjects(0);
    EXPECT_FALSE(raysExist());
    touchRays();
    refreshCurrentObjects(0);
    EXPECT_TRUE(raysExist()); // only the transition deletes
}

TEST_F(CurrentObjectsTest, RayFileGoesWhenTheLastObjectWasTheSource) {
    ObjectRecord* lamp = define(kTypeLightSource, true);
    refreshCurrentObjects(0);
    touchRays();
    deleteObjectNow(lamp);
    // Deleting the last object, which was the light source, also removes the ray file.
    refreshCurrentObjects(0);
    EXPECT_FALSE(raysExist());
}

TEST_F(CurrentObjectsTest, DetectorProbeCreatesNoSpotFile) {
    define(kTypeRaytraceDetector, true);
    // Finding the current detector does not create spots.dat.
    refreshCurrentObjects(0);
    EXPECT_EQ(currentDetector, 1);
    EXPECT_FALSE(fs::exists(home("spots.dat")));
}

TEST_F(CurrentObjectsTest, QuietRefreshGivesNoStatusText) {
    define(kTypeLens);
    refreshCurrentObjects(1);
    EXPECT_TRUE(status.empty());
    setStatusLineHook({});
    refreshCurrentObjects(0); // no receiver: nothing to do, nothing breaks
}

TEST_F(CurrentObjectsTest, ListEntryText) {
    ObjectRecord* lamp = define(kTypeLightSource, true);
    ObjectRecord* lens = define(kTypeLens);
    // The alias name replaces object 1's number in its list text.
    aliasAdd("lamp", "1");
    // The first column marks placed and the second marks activated, so the placed and activated
    // lamp shows two dots.
    EXPECT_EQ(objectListEntryText(lamp), "..lamp (lightsource)");
    EXPECT_EQ(objectListEntryText(lens), "  2 (lens)");
    lens->placed = 1;
    EXPECT_EQ(objectListEntryText(lens), ". 2 (lens)");
    // An unknown type code gives an empty type name.
    lens->typeCode = 99;
    EXPECT_EQ(objectListEntryText(lens), ". 2 ()");
    EXPECT_EQ(objectListEntryText(nullptr), "");
}

TEST_F(CurrentObjectsTest, DetectorViewObject) {
    define(kTypeRaytraceDetector, true);
    define(kTypeRaytraceDetector); // defined, not placed
    refreshCurrentObjects(0);
    // 0.9995 is accepted as object 1, which becomes the view object.
    EXPECT_EQ(viewObjectArg(1, 0.9995), 1);
    EXPECT_EQ(viewObject, 1);
    // Object 2 exists but is not placed, so it is rejected with the error checked below; 7, NaN
    // and 1e300 are rejected without printing anything.
    EXPECT_EQ(viewObjectArg(1, 2), -1);
    EXPECT_EQ(viewObjectArg(1, 7), -1);
    EXPECT_EQ(viewObjectArg(1, std::nan("")), -1);
    EXPECT_EQ(viewObjectArg(1, 1e300), -1);
    EXPECT_EQ(screen(), "ERROR: Object 2 not placed in the workbox.\n");
    currentObjectsState().viewObject = 2;
    // With no argument given, the current detector 1 is used instead of the view object 2.
    EXPECT_EQ(viewObjectArg(0, 0), 0);
    EXPECT_EQ(viewObject, 1);
    currentObjectsState().currentDetector = 0;
    // With no current detector there is nothing to fall back on, so the result is -1.
    EXPECT_EQ(viewObjectArg(0, 0), -1);
}
