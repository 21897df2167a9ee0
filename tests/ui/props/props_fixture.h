// The whole interpreter without a window, for the property sheet's loader and composers: a fresh
// program state and home, every command handler, and a document whose runs go to meridyn.log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/all_state.h"
#include "app/register_commands.h"
#include "command/document/document.h"
#include "command/interpreter/reader.h"
#include "command/messages/messages.h"
#include "parts/part_list.h"
#include "tests/command/test_support.h"
#include "ui/props/page_commands.h"
#include "ui/props/property_snapshot.h"

namespace propstest {

// Gives property-sheet tests a fresh interpreter with no window: each test starts from reset
// global state, a scratch home holding its own meridyn.ini, registered command handlers and a new
// CQelDoc. Commands go in the way a page issues them, through the shared command buffer and the
// document's ExecuteCommand, and composed lists run text by text once the composer has accepted
// them. Results are read back from the home's log and screen files, from the part list's own
// output, or from a snapshot flattened to text by describe, so two loads compare as plain strings.
inline const std::string kPluginDir = MERIDYN_PLUGIN_DIR;

class PropsTest : public ::testing::Test {
  protected:
    void SetUp() override { start(); }
    // The document is destroyed before the global state is reset, so it is never left alive
    // against state that has already been cleared.
    void TearDown() override {
        doc.reset();
        resetAllState();
    }
    // Kept separate from SetUp so a test can call it again to start over; the home and the
    // MERIDYN_INI variable must both be set before the handlers and the document are created.
    void start() {
        resetAllState();
        setProgramHome(home.path().string());
        setenv("MERIDYN_INI", home.file("meridyn.ini").c_str(), 1);
        registerCommandHandlers();
        doc = std::make_unique<CQelDoc>();
    }
    // Runs a command as a page issues it.
    void run(const std::string& text) {
        // The command text travels through the shared buffer, so it has to be set right before
        // ExecuteCommand reads it.
        setCommandBuffer(text);
        doc->ExecuteCommand();
    }
    void issue(const ComposedCommands& c) {
        // A refused composition stops the test here and prints the composer's reason; nothing from
        // it runs.
        ASSERT_TRUE(c.ok()) << c.refusal;
        for (const std::string& t : c.texts)
            run(t);
    }
    // Both readers return the whole file as it stands now, so a test can compare the text from
    // before and after a command.
    std::string log() const { return testsupport::readFile(home.path() / "meridyn.log"); }
    std::string screen() const { return testsupport::readFile(home.path() / "screen.out"); }
    // The commands that recreate every part, as a saved model holds them.
    static std::string model() {
        // The part list writes to a FILE, so it writes into an anonymous temporary file, which
        // readBack then returns as a string.
        std::FILE* f = std::tmpfile();
        thePartList->WriteAllParts(OutputChannel(f));
        return testsupport::readBack(f);
    }

    // Scratch directory used as the program home; the ini file, the log and screen.out all live in
    // it.
    testsupport::ScratchDir home;
    std::unique_ptr<CQelDoc> doc;
};

// Every value of a snapshot as text, to compare two loads.
inline std::string describe(const PropertySnapshot& s) {
    std::ostringstream o;
    // Seventeen significant digits let every double print its exact value, so two loads differ in
    // this text exactly when a value differs.
    o.precision(17);
    // The two flags print as 0 or 1 with nothing between them, e.g. "10" for a part whose face was
    // not found.
    o << s.title << '|' << s.hasPart << s.faceFound << '\n';
    const auto& e = s.extent;
    o << "extent " << e.holeSection << ' ' << e.name << ' ' << e.holeXCenter << ' ' << e.holeXHalf
      << ' ' << e.holeYCenter << ' ' << e.holeYHalf << ' ' << e.holeType << ' ' << e.xMin << ' '
      << e.xMax << ' ' << e.yMin << ' ' << e.yMax << ' ' << e.zMin << ' ' << e.zMax << '\n';
    const auto& d = s.definition;
    o << "definition " << d.defineText << ' ' << d.glassSelection << ' ' << d.mediumOwner << ' '
      << d.objectName << ' ' << d.valueCount;
    // The definition always prints all ten labels and values, including unused slots, so a stray
    // value in an unused slot still shows up.
    for (int i = 0; i < 10; ++i)
        o << ' ' << d.labels[i] << '=' << d.values[i];
    o << '\n';
    const auto& p = s.placement;
    o << "placement " << p.insideName << ' ' << p.name << ' ' << p.x << ' ' << p.y << ' ' << p.z
      << ' ' << p.alpha << ' ' << p.beta << ' ' << p.gamma << ' ' << p.activated << p.inPlace;
    for (const auto& n : p.objectNames)
        o << " [" << n << ']';
    o << '\n';
    const auto& a = s.attributes;
    o << "attributes " << a.name << ' ' << a.refl << ' ' << a.absor;
    // Indices and fresnel constants have no fixed count here, so the loop prints as many values as
    // the snapshot holds.
    for (double v : a.indices)
        o << ' ' << v;
    o << '\n';
    const auto& t = s.altSurface;
    o << "alt " << t.type << ' ' << t.fresnelKind;
    // The alternate surface prints six slots, scattering three, and media and source nine each.
    for (int i = 0; i < 6; ++i)
        o << ' ' << t.labels[i] << '=' << t.values[i];
    o << '\n';
    const auto& c = s.scattering;
    o << "scatter " << c.type;
    for (int i = 0; i < 3; ++i)
        o << ' ' << c.labels[i] << '=' << c.values[i];
    o << '\n';
    o << "fresnel " << s.fresnel.type;
    for (double v : s.fresnel.cons)
        o << ' ' << v;
    o << '\n';
    const auto& m = s.media;
    o << "media " << m.materialType << ' ' << m.pluginFile << ' ' << m.absorptionLoaded << ' '
      << m.volumeAbsorption;
    for (int i = 0; i < 9; ++i)
        o << ' ' << m.labels[i] << '=' << m.values[i];
    o << '\n';
    const auto& r = s.source;
    o << "source " << r.type << ' ' << r.dllFile << ' ' << r.tableFile;
    for (int i = 0; i < 9; ++i)
        o << ' ' << r.labels[i] << '=' << r.values[i];
    o << '\n';
    return o.str();
}

} // namespace propstest
