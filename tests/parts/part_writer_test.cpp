// The part writer's blocks, the order of the parts section, replicate and redefinition.
#include <limits>

#include "command/interpreter/aliases.h"
#include "command/interpreter/reader.h"
#include "command/saving/model_saving.h"
#include "parts/materials/material.h"
#include "parts/radiometers/radiometer.h"
#include "parts/scatterers/scatterer.h"
#include "parts/templates/define_params.h"
#include "tests/parts/part_fixture.h"

namespace {

using parttest::PartModelTest;

// Ignores its argument and returns 0; assigning it to sourceEntry gives the part a bound source,
// which is what puts the source/iesna line into the expected block.
int fakeSource(void*) {
    return 0;
}

// The part is built by commands, then given coatings, a scatterer, a radiometer, a material, a
// source and a centre directly, so one expected string pins the order of every kind of line the
// writer emits.
TEST_F(PartModelTest, WriterBlockOfALensWithEveryAttachment) {
    run("define/lens/spherical lens 100 -100 10 50 1.5");
    run("modify/surface/attributes lens.1 0.5 0.1 0 0");
    run("modify/object/absorbtivity lens 0.25");
    run("place/object/rotations lens 1 2 3 0 90 0");
    run("deactivate lens");
    CPart& p = part("lens");
    // A Fresnel coating is written as a bare on line with no numbers, ahead of the surface's
    // attributes line.
    p.GetSurfaceHandle(1)->coatingMode = kCoatingFresnel;
    CSurfaceHandle* h2 = p.GetSurfaceHandle(2);
    // The metal coating's six constants become 0.5 through 5.5 (k + 0.5) and follow the metal on
    // line in index order.
    h2->coatingMode = kCoatingMetal;
    for (int k = 0; k < 6; ++k)
        h2->cons[k] = k + 0.5;
    // The scatterer line of surface 2 comes before its coating line in the expected block.
    h2->SetChild(ScattererPtr(new CLambertianScatterer(0.3)));
    // The constants of surface 3 are never set here, so its lwir line carries six zeros.
    p.GetSurfaceHandle(3)->coatingMode = kCoatingLwir;
    p.radiometer.reset(new CRadiometer(8, 3));
    p.material.reset(new CMaterial(0.1, 0.2, 0.8));
    // The table name holds a space and is written inside quotes on the name= modifier; the seven
    // parameters 0..6 follow the part name.
    p.sourceEntry = fakeSource;
    p.sourceModulePath = "/lamps/IESNA.so";
    p.sourceTableName = "/lamps/my lamp.ies";
    p.sourceKind = kSourceIesna;
    for (int k = 0; k < 7; ++k)
        p.sourceRecord.v[SRC_PARAM0 + k] = k;
    // The centre goes out as "modify/center lens.1 1.5 -2", right after the attributes of surface
    // 1.
    p.centerGiven = 1;
    p.centerX = 1.5;
    p.centerY = -2;
    EXPECT_EQ(written(p), "# >          Object definition:               lens\n"
                          "define/lens/spherical lens 100 -100 10 50 1.5\n"
                          "modify/object/index lens 1.5\n"
                          "modify/object/alpha lens 0.25\n"
                          "modify/source/iesna/name=\"/lamps/my lamp.ies\" lens 0 1 2 3 4 5 6\n"
                          "modify/surface/fresnel/on lens.1\n"
                          "modify/surface/attributes lens.1 0.5 0.1 0 0\n"
                          "modify/center lens.1 1.5 -2\n"
                          "modify/scatterer/lambertian lens.2 0.3\n"
                          "modify/surface/metal/on lens.2 0.5 1.5 2.5 3.5 4.5 5.5\n"
                          "modify/surface/attributes lens.2 0 0 0 0\n"
                          "modify/surface/lwir/on lens.3 0 0 0 0 0 0\n"
                          "modify/surface/attributes lens.3 0 0 0 0\n"
                          "radiometer/attach lens 8 3\n"
                          "material/attach lens 0.1 0.2 0.8\n"
                          // The angles are the dual the placement reads back (the same turn).
                          "place/rotations lens 1 2 3 0 90 0 \n"
                          "deactivate lens\n");

    // A gradient-index medium writes its step as given to the command and its 16 parameters;
    // a name beginning with a digit is written with "obno" everywhere.
    p.material.reset(new CMaterial("no such module.so", 0.99991 * 2));
    // The sixteen GRIN parameters are set to 0..15 so their order in the written line can be
    // checked; the step 0.99991 * 2 = 1.99982 is expected to appear as 2.
    for (int k = 0; k < 16; ++k)
        p.material->record.v[GRIN_PARAM1 + k] = k;
    // Dropping the radiometer and the source keeps their lines out of this second block.
    p.radiometer.reset();
    p.sourceEntry = nullptr;
    // A name starting with a digit, so the writer must give it the obno prefix.
    p.name = "12";
    const std::string block = written(p);
    EXPECT_NE(block.find("material/grin/name=\"no such module.so\" obno12 2 0 1 2 3 4 5 6 7 8 9 "
                         "10 11 12 13 14 15\n"),
              std::string::npos);
    EXPECT_NE(block.find("# >          Object definition:               obno12\n"),
              std::string::npos);
    EXPECT_NE(block.find("modify/surface/attributes obno12.3 "), std::string::npos);
    // The first " 12" must be the one inside the parameter list " 12 13 14 15", so no line names
    // the part as bare 12.
    EXPECT_EQ(block.find(" 12"), block.find(" 12 13 14 15")); // no bare 12 anywhere else

    // Under an override every line names the override.
    partNameOverride() = "lens005";
    const std::string copy = written(p);
    partNameOverride().clear();
    EXPECT_NE(copy.find("define/lens/spherical lens005 100"), std::string::npos);
    EXPECT_NE(copy.find("lens005.2 "), std::string::npos);
    // The override replaces the obno form as well, so no prefix appears.
    EXPECT_EQ(copy.find("obno"), std::string::npos);
}

// Each part kind has lines the writer must leave out, and a part with a non-number value must be
// skipped as a whole.
TEST_F(PartModelTest, WriterLeavesOutWhatTheReloadWouldRefuse) {
    run("define/aperture/rectangle/hoval ap 30 30 0 0 5 5");
    run("define/mirror/flat/rectangle/front m 20 20");
    run("modify/surface/hole/rectangular m.1 1 2 3 4");
    run("define/axis ax");
    run("define/mirror/cpc/concave funnel 20 60 5");
    // The aperture's own hole comes with its define line; mirror holes are written.
    EXPECT_EQ(written(part("ap")).find("hole"), std::string::npos);
    EXPECT_NE(written(part("m")).find("modify/surface/hole/rectangular m.1 1 2 3 4\n"),
              std::string::npos);
    // An oval hole added after the define line is not part of that line, so it has to be written.
    run("modify/surface/hole/oval ap.1 1 1 2 2");
    EXPECT_NE(written(part("ap")).find("modify/surface/hole/oval ap.1 1 1 2 2\n"),
              std::string::npos);
    // No index line for a mirror, no surface lines for an axis, no CPC records.
    EXPECT_EQ(written(part("m")).find("modify/object"), std::string::npos);
    // The define line of the axis gains the value 5 although the command gave none; the block has
    // only the header, define and deactivate lines.
    EXPECT_EQ(written(part("ax")), "# >          Object definition:               ax\n"
                                   "define/axis ax 5\n"
                                   "deactivate ax\n");
    EXPECT_EQ(written(part("funnel")).find("altsurfaces"), std::string::npos);
    // A value that is no number is never written: the part holding it is named.
    part("ax").defineValues[0] = std::numeric_limits<double>::infinity();
    out.clear();
    EXPECT_EQ(writtenAll().find("define/axis"), std::string::npos);
    EXPECT_NE(out.find("Part ax cannot be saved: a value of it is not a number."),
              std::string::npos)
        << out;
}

// The modifier value is kept apart from the stored definePath, which holds only
// "define/lens/spherical/extra", and is written back quoted.
TEST_F(PartModelTest, ModifierValuesOfTheDefineCommandAreWrittenBack) {
    run("define/lens/spherical/extra=\"Two Words\" x 80");
    EXPECT_EQ(part("x").definePath, "define/lens/spherical/extra");
    EXPECT_NE(written(part("x")).find("define/lens/spherical/extra=\"Two Words\" x 80\n"),
              std::string::npos);
}

// Both altsurfaces lines are expected in the order they were run, and the centre shift comes after
// them.
TEST_F(PartModelTest, AlternateSurfacesAreWrittenWholeBeforeTheCentreShift) {
    run("define/mirror/spherical/rectangle/concave sph 100 20 20");
    run("modify/altsurfaces/fresnel/y_cylindrical sph.1 40 90");
    run("modify/altsurfaces/grating sph.1 100 5 2");
    part("sph").centerGiven = 1;
    part("sph").centerX = 1;
    const std::string block = written(part("sph"));
    EXPECT_NE(block.find("modify/altsurfaces/fresnel/y_cylindrical sph.1 40 90\n"
                         "modify/altsurfaces/grating sph.1 100 5 2\n"
                         "modify/center sph.1 1 0\n"),
              std::string::npos);
}

// Nets come first, then the parts; a placement relative to a later part waits until that part is
// defined.
TEST_F(PartModelTest, PartsSectionWritesNetsFirstAndDefersPlacementsInLaterParts) {
    run("define/rod inner");
    run("define/lens/spherical outer 100 -100 40 80 1.5");
    run("place/object/global outer 0 0 0");
    run("place/object/inside inner outer 0 0 1");
    run("deactivate inner");
    for (const char* step :
         {"polynet/start net", "polynet/polygon", "polynet/chain", "polynet/point 0 0 0",
          "polynet/point 1 0 0", "polynet/point 0 1 0", "polynet/close", "polynet/finish"})
        run(step);
    const std::string all = writtenAll();
    const std::size_t net = all.find("Object definition:               net\n");
    const std::size_t inner = all.find("define/rod inner");
    const std::size_t outer = all.find("define/lens/spherical outer");
    // The inner rod is placed inside outer, which is defined after it, so its rotations line
    // naming outer and its deactivate line must come later.
    const std::size_t innerPlace = all.find("place/rotations inner 0 0 1 0 0 0 outer\n"
                                            "deactivate inner\n");
    ASSERT_NE(innerPlace, std::string::npos);
    EXPECT_LT(net, inner);
    EXPECT_LT(inner, outer);
    EXPECT_LT(outer, innerPlace);
    // The deferred pair must be the very end of the section.
    EXPECT_EQ(all.substr(innerPlace), "place/rotations inner 0 0 1 0 0 0 outer\n"
                                      "deactivate inner\n");
    // The net writes no define line and no attributes.
    EXPECT_EQ(all.find("define/polynet"), std::string::npos);
    // The net block has neither a define/polynet line nor an attributes line.
    EXPECT_EQ(all.find("attributes net"), std::string::npos);

    // The net lines make every net again under its first name: renames come before the parts,
    // deletes where the slot was freed. A step by a number the replay gives another net warns.
    for (const char* step :
         {"polynet/start two", "polynet/polygon", "polynet/chain", "polynet/point 0 0 0",
          "polynet/point 1 0 0", "polynet/point 0 1 0", "polynet/close", "polynet/finish",
          "polynet/start", "polynet/polygon", "polynet/chain", "polynet/point 0 0 0",
          "polynet/point 1 0 0", "polynet/point 0 1 0", "polynet/close", "polynet/finish",
          "rename/newname=three two", "delete net", "polynet/normalize object=4"})
        run(step);
    // Cleared so the faithfulness warning found below can only come from this save.
    out.clear();
    const std::string edited = writtenAll();
    // The unnamed net is object 5 here, the third net of the replay.
    EXPECT_EQ(edited.find("rename/newname=\"three\" two\nrename/newname=\"poly5\" poly3\n"), 0u)
        << edited;
    // "delete net\n" is 11 characters, so the section must end exactly with the delete.
    EXPECT_EQ(edited.substr(edited.size() - 11), "delete net\n");
    EXPECT_NE(out.find("The polygon net three is carried faithfully only by the complete form."),
              std::string::npos)
        << out;
    // The warning about three marks the save as not faithful.
    EXPECT_FALSE(lastSaveFaithful());
}

// replicate runs the written lines of a part under a new name, once or ncopies times.
TEST_F(PartModelTest, ReplicateMakesNamedCopiesFromWholeLines) {
    run("define/lens/spherical lens 100 -100 10 50 1.5");
    run("place/object/global lens 5 0 0");
    run("replicate/newname=twin lens");
    ASSERT_NE(list->FindPart("twin"), nullptr);
    // Three copies are numbered from copy000 to copy002; copy003 must not exist.
    run("replicate/newname=copy lens ncopies=3");
    EXPECT_NE(list->FindPart("copy000"), nullptr);
    EXPECT_NE(list->FindPart("copy002"), nullptr);
    EXPECT_EQ(list->FindPart("copy003"), nullptr);
    // The fifth define value, the index 1.5, and the placed flag reach the copies, and
    // redefineMode is back to 0 afterwards.
    EXPECT_EQ(part("copy001").defineValues[4], 1.5);
    EXPECT_EQ(part("copy001").geometry->placed, 1);
    EXPECT_EQ(redefineMode, 0);
    // A line longer than 120 characters is run whole.
    run("modify/altsurfaces/aspheric lens.1 1.23457e-07 1.23457e-07 1.23457e-07 1.23457e-07 "
        "1.23457e-07 1.23457e-07");
    // A 17-character new name; the copy must be findable under it in full.
    run("replicate/newname=n2345678901234567 lens");
    const SurfaceRecord* s = part("n2345678901234567").geometry->firstSurface;
    ASSERT_NE(s->altSurfaces, nullptr);
    EXPECT_DOUBLE_EQ(s->altSurfaces->values[5], 1.23457e-07);
    // Without newname or a part nothing is written.
    const int parts = list->partCount();
    run("replicate lens");
    run("replicate/newname=z 99");
    EXPECT_EQ(list->partCount(), parts);
}

// Routes the document's metamorph step to metamorphPart over this test's list, so doc->Metamorph
// can redefine parts.
class RedefinitionTest : public PartModelTest {
  protected:
    void SetUp() override {
        PartModelTest::SetUp();
        // The lambda captures this to reach list when the step is called.
        documentSteps().metamorph = [this](CQelDoc&, CDefineParams* p, std::string* out) {
            return metamorphPart(*list, p, out);
        };
    }
    // Marks the part of `name` and runs the define line that redefines it.
    int redefine(const std::string& name, const std::string& defineLine) {
        // Metamorph acts on the view object, so the part's object number is made the view object
        // first.
        setViewObject(part(name).geometry->number);
        CDefineParams params;
        std::string path;
        // Any result other than 1 is handed back at once, so callers can assert a refusal; only on
        // 1 is the define line run.
        const int ready = doc->Metamorph(0, &params, &path);
        if (ready != 1) return ready;
        EXPECT_EQ(path, part(name).definePath);
        // The first parameter string is empty exactly when the part had no define values.
        EXPECT_EQ(std::string(params.paramValues[0]).empty(), part(name).defineValueCount == 0);
        // Running the new define line completes the redefinition of the marked part.
        run(defineLine);
        return ready;
    }
};

// The lens is object 2 behind the rod; it must keep number 2, slot 1, its placement, its
// deactivation and the reflectance of its first surface.
TEST_F(RedefinitionTest, ALensBecomesAMirrorInPlace) {
    run("define/rod before");
    run("define/lens/spherical lens 100 -100 10 50 1.5");
    run("place/object/rotations lens 1 2 3 0 90 0");
    run("modify/surface/attributes lens.1 0.5 0.1 0 0");
    run("deactivate lens");
    ASSERT_EQ(redefine("lens", "define/mirror/flat/rectangle/front 20 20"), 1);
    CPart& p = part("lens");
    EXPECT_EQ(p.geometry->number, 2);
    EXPECT_EQ(getObject(1), p.geometry);
    EXPECT_EQ(objectCount, 2);
    EXPECT_EQ(highestObjectIndex, 1);
    EXPECT_EQ(p.kindName, "mirror");
    EXPECT_EQ(p.definePath, "define/mirror/flat/rectangle/front");
    EXPECT_EQ(p.surfaceCount(), 1);
    EXPECT_EQ(p.geometry->placed, 1);
    EXPECT_EQ(p.geometry->activated, 0);
    EXPECT_EQ(p.geometry->firstSurface->reflectance, 0.5);
    EXPECT_EQ(p.geometry->firstSurface->surfaceHandle, p.GetSurfaceHandle(1));
    CPlacementInfo info;
    p.GetPlacement(info);
    EXPECT_NEAR(info.z, 3, 1e-12);
    EXPECT_EQ(redefineMode, 0);
    EXPECT_EQ(list->MarkedPart(), nullptr);
    // The log must hold the redefine and define lines followed by the redefined note, so a replay
    // repeats the change in place.
    const std::string log = testsupport::readFile(dir.file("meridyn.log"));
    // The log replays the redefinition itself, in place.
    EXPECT_NE(log.find("redefine lens\ndefine/mirror/flat/rectangle/front 20 20\n"
                       "# > object redefined \n"),
              std::string::npos);
    EXPECT_EQ(written(p).find("define/lens"), std::string::npos);
}

// gone leaves slot 0 free and stick is object 3; surface 2 keeps its Fresnel coating, and the new
// surface 4 starts with coating off.
TEST_F(RedefinitionTest, MoreSurfacesAndARevivedLowerSlot) {
    run("define/rod gone");
    run("define/rod keep");
    run("define/rod stick");
    run("delete gone");
    part("stick").GetSurfaceHandle(2)->coatingMode = kCoatingFresnel;
    // The doublet takes slot 1 for a moment; it is freed, and object 3 stays the highest.
    ASSERT_EQ(redefine("stick", "define/lens/doublet"), 1);
    CPart& p = part("stick");
    EXPECT_EQ(p.geometry->number, 3);
    EXPECT_EQ(p.surfaceCount(), 5);
    EXPECT_EQ(p.GetSurfaceHandle(2)->coatingMode, kCoatingFresnel);
    EXPECT_EQ(p.GetSurfaceHandle(4)->coatingMode, kCoatingOff);
    // Slot 0 is empty again afterwards, and the highest index stays 2.
    EXPECT_EQ(getObject(0), nullptr);
    EXPECT_NE(getObject(1), nullptr);
    EXPECT_EQ(getObject(2), p.geometry);
    EXPECT_EQ(highestObjectIndex, 2);
    EXPECT_EQ(objectCount, 2);
    // The slot can be had again.
    run("define/rod next");
    EXPECT_EQ(part("next").geometry->number, 1);
    // A name on the redefining line names no freed slot afterwards: the object keeps its own.
    ASSERT_EQ(redefine("stick", "define/rod renamed"), 1);
    EXPECT_EQ(aliasFindByName("renamed"), nullptr);
    EXPECT_EQ(part("stick").geometry->number, 3);
    EXPECT_EQ(objectCount, 3);
}

TEST_F(RedefinitionTest, RefusalsChangeNothing) {
    for (const char* step :
         {"polynet/start net", "polynet/polygon", "polynet/chain", "polynet/point 0 0 0",
          "polynet/point 1 0 0", "polynet/point 0 1 0", "polynet/close", "polynet/finish"})
        run(step);
    // Object 1 is the polynet: Metamorph returns -1 for it and marks no part.
    setViewObject(1);
    EXPECT_EQ(doc->Metamorph(0, nullptr, nullptr), -1);
    EXPECT_EQ(list->MarkedPart(), nullptr);
    // No object has number 5, and Metamorph returns 0.
    setViewObject(5);
    EXPECT_EQ(doc->Metamorph(0, nullptr, nullptr), 0);
    EXPECT_EQ(run("redefine"), "ERROR: No object ID given, thus no redefinition.");
    EXPECT_EQ(run("redefine 4"), "ERROR: Part not found.");
    EXPECT_EQ(run("redefine net"), "ERROR: Polynets cannot be redefined in this way.\n");
    run("define/rod stick");
    // Redefining a rod prints nothing.
    EXPECT_EQ(run("redefine stick"), "");
    // A redefinition that makes no object leaves the part as it was.
    ASSERT_EQ(redefine("stick", "define/lens thickness=0"), 1);
    EXPECT_EQ(part("stick").kindName, "rod");
    EXPECT_EQ(objectCount, 2);
}

} // namespace
