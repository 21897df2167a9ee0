// The parameter-input composer: what each mode and path sends, and that every way that sends
// nothing leaves no redefinition armed.
#include <gtest/gtest.h>

#include "command/interpreter/reader.h"
#include "parts/templates/define_params.h"
#include "tests/ui/compose/scripted_dialog_seam.h"
#include "ui/compose/command_dialog.h"

namespace {

using Answer = ScriptedDialogSeam::ParameterAnswer;

// Builds an answer whose only set field is the object name, with no edited values.
Answer named(const std::string& name) {
    Answer a;
    a.objectName = name;
    return a;
}

// SetUp and TearDown reset the global define-parameter state and the redefine mode, so no test
// sees another's leftovers. Each call to clearRedefinitionMark is counted, so a test can check
// that the mark was cleared.
class CommandDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetDefineParamsState();
        setRedefineMode(0);
        context.clearRedefinitionMark = [this] { ++marksCleared; };
    }
    void TearDown() override {
        resetDefineParamsState();
        setRedefineMode(0);
    }
    std::optional<std::string> run(int mode, const std::string& path) {
        return composeCommandDialog(mode, path, context, seam);
    }
    // Arms a redefinition as Metamorph does, so that a no-run exit must disarm it.
    void arm() { setRedefineMode(1); }
    // marksCleared adds up over a whole test, so a test with several exits passes running totals
    // such as 2 or 3.
    void expectDisarmed(int clears = 1) {
        EXPECT_EQ(redefineMode, 0);
        EXPECT_EQ(marksCleared, clears);
    }

    CommandDialogContext context;
    ScriptedDialogSeam seam;
    int marksCleared = 0;
};

// Mode 4 asks for a name, then a side. Back adds "/back" to the path, and the template values 25
// 25 follow the name.
TEST_F(CommandDialogTest, FlatMirrorWithNameAndBackSide) {
    seam.names = {std::string("m1")};
    seam.sides = {ReflectiveSide::Back};
    EXPECT_EQ(run(4, "define/mirror/flat/oval"), "define/mirror/flat/oval/back m1 25 25");
    EXPECT_TRUE(seam.shown.empty()); // a define path skips the parameter dialog
    // A run that sends text leaves the redefinition mark alone.
    EXPECT_EQ(marksCleared, 0);
}

TEST_F(CommandDialogTest, SideSuffixesOfEveryMode) {
    EXPECT_EQ(sideSuffix(2, ReflectiveSide::Front), "/inside");
    EXPECT_EQ(sideSuffix(2, ReflectiveSide::Back), "/outside");
    EXPECT_EQ(sideSuffix(3, ReflectiveSide::Front), "/concave");
    EXPECT_EQ(sideSuffix(3, ReflectiveSide::Back), "/convex");
    EXPECT_EQ(sideSuffix(4, ReflectiveSide::Front), "/front");
    EXPECT_EQ(sideSuffix(4, ReflectiveSide::Back), "/back");
    for (int mode = 2; mode <= 4; ++mode)
        EXPECT_EQ(sideSuffix(mode, ReflectiveSide::Both), "/both");
    // A cavity's values follow the side.
    seam.names = {std::string("c1")};
    seam.sides = {ReflectiveSide::Front};
    // In mode 2 Front maps to "/inside", and the cylinder's four template values follow the name.
    EXPECT_EQ(run(2, "define/cavity/cylinder"), "define/cavity/cylinder/inside c1 50 50 -50 50");
}

TEST_F(CommandDialogTest, EmptyDefineNameSendsTheTemplateValuesAfterAnEmptyName) {
    seam.names = {std::string()};
    // The empty name still takes its place: path, blank, empty name, blank, values, so two blanks
    // appear.
    EXPECT_EQ(run(1, "define/cavity/cylinder"), "define/cavity/cylinder  50 50 -50 50");
}

// The label "12" equals the object's number, so the object counts as unnamed and goes out as 12
// after the empty name slot.
TEST_F(CommandDialogTest, UnnamedObjectTravelsAsItsNumberAfterTwoBlanks) {
    context.viewObject = 12;
    context.viewObjectLabel = "12";
    seam.parameters = {Answer{}};
    EXPECT_EQ(run(-1, "modify/surface/attributes"), "modify/surface/attributes  12 1 0 0 0");
    ASSERT_EQ(seam.shown.size(), 1u);
    // The dialog's five fields are the object number and the four values, as in the line "12 1 0 0
    // 0".
    EXPECT_EQ(seam.shown[0].count, 5);
    EXPECT_EQ(seam.shown[0].names[1], "refl");
    EXPECT_EQ(seam.shown[0].title, "modify/surface/attributes");
}

// The label "lens" differs from the number, so the name replaces the number. Edited fields 1 and 2
// go out with every digit they were given, not rounded.
TEST_F(CommandDialogTest, NamedObjectDropsItsNumberAndFieldsKeepTheirDigits) {
    context.viewObject = 3;
    context.viewObjectLabel = "lens";
    seam.parameters = {Answer{std::nullopt, {{1, 0.4861327}, {2, 100.00125}}}};
    EXPECT_EQ(run(-1, "modify/surface/attributes"),
              "modify/surface/attributes lens 0.4861327 100.00125 0 0");
}

TEST_F(CommandDialogTest, DoAllObjectsSendsTheBarePath) {
    context.viewObject = 2;
    context.viewObjectLabel = "2";
    // The third member is the all-objects tick; with it set, only the path is sent.
    seam.parameters = {Answer{std::nullopt, {}, true}};
    EXPECT_EQ(run(-3, "display/object"), "display/object");
    // Without the tick the object goes along.
    seam.parameters = {Answer{}};
    EXPECT_EQ(run(-3, "display/object"), "display/object  2");
}

TEST_F(CommandDialogTest, DataOutputFileFollowsThePathWord) {
    context.viewObject = 4;
    context.viewObjectLabel = "det";
    context.dataOutputOn = true;
    context.dataOutputFile = "out.dat";
    seam.parameters = {Answer{}};
    // Only with data output on does "/filename=" plus the file join the path word, with no blank.
    EXPECT_EQ(run(-2, "energy/xlinear"), "energy/xlinear/filename=out.dat det 10");
    // A name with blanks or quotes is wrapped in quotes, and each inner quote is doubled: out
    // "1".dat becomes out ""1"".dat inside the quotes.
    context.dataOutputFile = "my dir/out \"1\".dat";
    seam.parameters = {Answer{}};
    EXPECT_EQ(run(-2, "energy/xlinear"),
              "energy/xlinear/filename=\"my dir/out \"\"1\"\".dat\" det 10");
    // Only mode -2 takes it.
    seam.parameters = {Answer{}};
    EXPECT_EQ(run(-1, "energy/xlinear"), "energy/xlinear det 10");
}

TEST_F(CommandDialogTest, PresetValuesSurviveTheTemplate) {
    // A value preset in defineParams replaces the template's default, as 7.5 in place of 1 shows.
    defineParams.SetParam(1, 7.5);
    context.viewObject = 1;
    context.viewObjectLabel = "1";
    seam.parameters = {Answer{}};
    EXPECT_EQ(run(-1, "modify/surface/attributes"), "modify/surface/attributes  1 7.5 0 0 0");
}

TEST_F(CommandDialogTest, VerifyShowsItsFourSteps) {
    // With verifyTrace set, the composer reports its four steps as info messages in this order.
    context.verifyTrace = true;
    seam.names = {std::string("m")};
    seam.sides = {ReflectiveSide::Both};
    EXPECT_TRUE(run(4, "define/mirror/flat/oval"));
    EXPECT_EQ(seam.infos, (std::vector<std::string>{"start to fill parambox",
                                                    "commence filling box values",
                                                    "setting param names", "ready to do modal"}));
}

TEST_F(CommandDialogTest, EveryExitThatRunsNothingDisarmsTheRedefinition) {
    // Name dialog cancelled.
    arm();
    EXPECT_FALSE(run(1, "define/cavity/cylinder"));
    expectDisarmed(1);
    // No object selected.
    arm();
    EXPECT_FALSE(run(-1, "modify/surface/attributes"));
    // The no-object case gives the user an info message before disarming.
    EXPECT_EQ(seam.infos.back(), "Error: no object defined.");
    expectDisarmed(2);
    // No template.
    arm();
    context.viewObject = 1;
    context.viewObjectLabel = "1";
    EXPECT_FALSE(run(-1, "nosuch/path"));
    EXPECT_EQ(seam.infos.back(), "Error: Could not obtain parameters for nosuch/path\n");
    expectDisarmed(3);
    // Parameter dialog cancelled.
    arm();
    EXPECT_FALSE(run(-1, "modify/surface/attributes"));
    expectDisarmed(4);
    // Side dialog cancelled.
    arm();
    seam.names = {std::string("m")};
    EXPECT_FALSE(run(4, "define/mirror/flat/oval"));
    expectDisarmed(5);
    // Too long for the reader: an error box, nothing run.
    arm();
    context.dataOutputOn = true;
    // 230 f's make 24 + 230 + 7 = 261 characters, past the limit, so an error box appears and
    // nothing runs.
    context.dataOutputFile = std::string(230, 'f');
    seam.parameters = {named("det")};
    EXPECT_FALSE(run(-2, "energy/xlinear"));
    ASSERT_EQ(seam.errors.size(), 1u);
    // rfind at 0 checks that the error text starts with this prefix.
    EXPECT_EQ(seam.errors[0].rfind("Error: command too long: energy/xlinear/filename=", 0), 0u);
    expectDisarmed(6);
    // One character less fits exactly: 250 characters are run.
    context.dataOutputFile = std::string(250 - std::string("energy/xlinear/filename= det 10").size(), 'f');
    seam.parameters = {named("det")};
    auto text = run(-2, "energy/xlinear");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 250u);
}

TEST_F(CommandDialogTest, ARedefinitionShowsTheStoredValuesAndKeepsTheName) {
    // Metamorph armed the redefinition and preset the stored values.
    arm();
    // In a redefinition the stored value 120 is shown in field 0, and the object keeps its name.
    // The sent line still has an empty name slot, as the two blanks show.
    context.redefining = true;
    context.viewObject = 3;
    context.viewObjectLabel = "lens1";
    defineParams.SetParam(0, 120);
    Answer changed = named("lens1");
    changed.values = {{1, -90}};
    Answer renamed = named("other");
    // The answers are used in order: the rename is refused and the dialog comes back, then the
    // changed answer sets field 1 to -90.
    seam.parameters = {renamed, changed};
    EXPECT_EQ(run(1, "define/cavity/cylinder"), "define/cavity/cylinder  120 -90 -50 50");
    EXPECT_EQ(seam.namesAsked, 0); // no name is asked: the object keeps its own
    ASSERT_EQ(seam.shown.size(), 2u);
    EXPECT_EQ(seam.shown[0].objectName, "lens1");
    EXPECT_EQ(seam.shown[0].values[0], 120);
    EXPECT_EQ(seam.refusals.size(), 1u); // another name is refused
    EXPECT_EQ(marksCleared, 0);
    // Cancel runs nothing and disarms it.
    seam.parameters = {std::nullopt};
    // A nullopt answer is a cancel, which clears the mark for the first time in this test.
    EXPECT_FALSE(run(1, "define/cavity/cylinder"));
    expectDisarmed(1);
}

TEST_F(CommandDialogTest, BadNamesKeepTheDialogsOpen) {
    // A name containing ';' and one starting with a digit are refused, and the dialog asks again
    // until "ok_name-2" passes: three asks, two refusals.
    seam.names = {std::string("x;clear"), std::string("1abc"), std::string("ok_name-2")};
    seam.sides = {ReflectiveSide::Both};
    EXPECT_EQ(run(4, "define/mirror/flat/oval"), "define/mirror/flat/oval/both ok_name-2 25 25");
    EXPECT_EQ(seam.namesAsked, 3);
    EXPECT_EQ(seam.refusals.size(), 2u);
    context.viewObject = 1;
    context.viewObjectLabel = "1";
    seam.refusals.clear();
    // The parameter dialog refuses a name with a blank in the same way; the accepted "good"
    // replaces the object's number.
    seam.parameters = {named("a b"), named("good")};
    EXPECT_EQ(run(-1, "modify/surface/attributes"), "modify/surface/attributes good 1 0 0 0");
    EXPECT_EQ(seam.refusals.size(), 1u);
}

} // namespace
