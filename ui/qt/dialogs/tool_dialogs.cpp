/*
 * Builds the tool dialogs as FormDialog forms and runs them by menu entry. Each make function lays
 * out named fields preset from the current model and view state, and most set a check that turns
 * some fields into a refusal text through the request refusal functions. runToolDialog matches an
 * entry text, runs its dialog and turns accepted values into command texts executed on the
 * context's view, or into direct setters for plot scaling, perspective and the solid display. A
 * ToolContext may hold no view, which runText, finish and redraw absorb.
 */
#include "ui/qt/dialogs/tool_dialogs.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QWidget>
#include <array>
#include <filesystem>
#include <random>

#include "command/document/document.h"
#include "command/interpreter/aliases.h"
#include "command/interpreter/macros.h"
#include "command/messages/messages.h"
#include "command/settings/settings.h"
#include "command/text/number_text.h"
#include "display/analysis/solid_image.h"
#include "display/raster/bitmap_holder.h"
#include "display/exchange/iges_writer.h"
#include "display/views/annotations.h"
#include "display/views/view_modes.h"
#include "engine/model/current_objects.h"
#include "engine/model/object_table.h"
#include "platform/platform_hooks.h"
#include "platform/temp_file.h"
#include "ui/compose/cube_corner.h"
#include "ui/compose/field_text.h"
#include "ui/core/dib.h"
#include "ui/core/object_pick.h"
#include "ui/core/shell_text.h"
#include "ui/core/view_controller.h"
#include "ui/core/view_state.h"
#include "ui/qt/dialogs/command_dialogs.h"

namespace {

// A copy of the workbox half sizes in x, y, z order, as the perspective, solid and grid helpers
// take them.
std::array<double, 3> halfSizes() {
    return {workbox.halfSize[0], workbox.halfSize[1], workbox.halfSize[2]};
}

// The field key for an axis: axisKey("size", 2) is "sizez"; the workbox check reads these keys by
// their literal names.
std::string axisKey(const char* what, int axis) {
    return std::string(what) + "xyz"[axis];
}

// A path in the home whose name is made from "igesXXXXXXX" and that no file has.
std::string freeIgesName() {
    // sizeof letters counts the closing NUL, so the pick range 0 to sizeof - 2, that is 0 to 61,
    // covers just the 62 letters and digits.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::mt19937 generator(device());
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    // Up to 1000 random names are tried; symlink_status makes a dangling link count as taken, and
    // an empty result means every try was taken.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = "iges";
        for (int i = 0; i < 7; ++i)
            name += letters[pick(generator)];
        const std::string path = platform::joinPath(programHome, name);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path;
    }
    return {};
}

// False when there is no view or ExecuteText reports failure.
bool runText(const ToolContext& c, const std::string& text) {
    return c.view && c.view->ExecuteText(text);
}

void finish(const ToolContext& c) {
    if (c.view) c.view->FinishViewCommand();
}

void redraw(const ToolContext& c) {
    if (c.view) c.view->RedrawIfAutoRedraw();
}

} // namespace

std::unique_ptr<FormDialog> makeRotationDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Rotation Tool", parent);
    // Frame starts at Local and axis at X; the object field starts with the view object's label.
    d->addRadio("frame", "", {"Global", "Local", "Relative"}, 1);
    d->addRadio("axis", "", {"X", "Y", "Z"}, 0);
    d->addText("object", "Object ", objectLabel(viewObject));
    d->addText("reference", "Ref Object", "");
    d->addNumber("angle", "Angle (Degrees)", 0);
    // The check is stored in the dialog this pointer names, so the pointer lives as long as the
    // check.
    FormDialog* raw = d.get();
    // The check gets the frame, axis and both names with 0 for the angle, so the angle field plays
    // no part in a refusal.
    d->check = [raw] {
        return rotationRefusal({raw->radio("frame"), raw->radio("axis"), raw->text("object"),
                                raw->text("reference"), 0});
    };
    return d;
}

std::unique_ptr<FormDialog> makePlacementDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Placement Tool", parent);
    // How and where first; the angles matter only to Rotations.
    d->addRadio("type", "", {"Global", "Relative", "Inside", "Rotations"}, 0);
    // The position starts at the view's picked point, the angles at 0, and the object at the first
    // unplaced object rather than the view object.
    const double* p = qelViewState().pickedPoint;
    d->addNumber("x", "X", p[0]);
    d->addNumber("y", "Y", p[1]);
    d->addNumber("z", "Z", p[2]);
    d->addNumber("a", "a", 0);
    d->addNumber("b", "b", 0);
    d->addNumber("g", "g", 0);
    d->addText("object", "Object ", objectLabel(firstUnplacedObject));
    d->addText("reference", "Ref Object", "");
    FormDialog* raw = d.get();
    // Clear zeroes the three angles and the position together.
    d->addButton("Clear", [raw] {
        for (const char* k : {"a", "b", "g", "x", "y", "z"})
            raw->setNumber(k, 0);
    });
    // Only the type and the two names reach placementRefusal; the numbers are not checked.
    d->check = [raw] {
        PlacementRequest r;
        r.type = raw->radio("type");
        r.object = raw->text("object");
        r.reference = raw->text("reference");
        return placementRefusal(r);
    };
    return d;
}

std::unique_ptr<FormDialog> makeTranslationDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Translation Tool", parent);
    d->addRadio("type", "", {"Global", "Local"}, 0);
    const double* p = qelViewState().pickedPoint;
    // The start offset is the picked point taken relative to the current object; when
    // VectorToCurrentObject fails, whatever it left in v is replaced by zero.
    Vec3 v{0, 0, 0};
    if (!VectorToCurrentObject(p[0], p[1], p[2], v)) v = Vec3{0, 0, 0};
    d->addNumber("x", "X", v.x);
    d->addNumber("y", "Y", v.y);
    d->addNumber("z", "Z", v.z);
    d->addText("object", "Object ", objectLabel(viewObject));
    FormDialog* raw = d.get();
    d->addButton("Clear", [raw] {
        for (const char* k : {"x", "y", "z"})
            raw->setNumber(k, 0);
    });
    // Only the object name reaches translationRefusal; type and offsets go in as 0.
    d->check = [raw] { return translationRefusal({0, 0, 0, 0, raw->text("object")}); };
    return d;
}

std::unique_ptr<FormDialog> makeWorkboxDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("WorkBox Control", parent);
    // A grid of axis names over a center row and a size row; each field shows the workbox's
    // current value, the size row its half sizes, and is registered under its axisKey so numberOr
    // reads it as a number.
    auto* rows = new QWidget(d.get());
    auto* grid = new QGridLayout(rows);
    const char* names[] = {"X", "Y", "Z"};
    grid->addWidget(new QLabel("Center:", rows), 1, 0);
    grid->addWidget(new QLabel("Size:", rows), 2, 0);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(names[i], rows), 0, i + 1);
        auto* c = new QLineEdit(fieldQText(workbox.center[i]), rows);
        auto* s = new QLineEdit(fieldQText(workbox.halfSize[i]), rows);
        c->setObjectName(QString::fromStdString(axisKey("center", i)));
        s->setObjectName(QString::fromStdString(axisKey("size", i)));
        grid->addWidget(c, 1, i + 1);
        grid->addWidget(s, 2, i + 1);
        d->registerNumber(axisKey("center", i), c);
        d->registerNumber(axisKey("size", i), s);
    }
    d->addWidget(rows);
    FormDialog* raw = d.get();
    // Only the three sizes are checked; a size that does not read goes in as 0.
    d->check = [raw] {
        return workboxRefusal({raw->numberOr("sizex", 0), raw->numberOr("sizey", 0),
                               raw->numberOr("sizez", 0)});
    };
    return d;
}

std::unique_ptr<FormDialog> makeWavelengthDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Wavelengths and Weights", parent);
    auto* rows = new QWidget(d.get());
    auto* grid = new QGridLayout(rows);
    grid->addWidget(new QLabel("Wavelength (microns)", rows), 0, 1);
    grid->addWidget(new QLabel("Weight", rows), 0, 2);
    // Rows are labelled 1 to 12 while the keys run wavelength0 to wavelength11 and weight0 to
    // weight11.
    for (int i = 0; i < 12; ++i) {
        grid->addWidget(new QLabel(QString::number(i + 1), rows), i + 1, 0);
        auto* w = new QLineEdit(fieldQText(wavelengthTable[i]), rows);
        auto* g = new QLineEdit(fieldQText(weightTable[i]), rows);
        w->setObjectName(QString("wavelength%1").arg(i));
        g->setObjectName(QString("weight%1").arg(i));
        grid->addWidget(w, i + 1, 1);
        grid->addWidget(g, i + 1, 2);
        d->registerNumber("wavelength" + std::to_string(i), w);
        d->registerNumber("weight" + std::to_string(i), g);
    }
    d->addWidget(rows);
    FormDialog* raw = d.get();
    // Only the wavelengths are checked; the weights are read on apply.
    d->check = [raw] {
        std::array<double, 12> waves{};
        for (int i = 0; i < 12; ++i)
            waves[i] = raw->numberOr("wavelength" + std::to_string(i), 0);
        return wavelengthRefusal(waves);
    };
    return d;
}

std::unique_ptr<FormDialog> makeSolidDialog(int clientWidth, int clientHeight, QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Solid Model Display Tool", parent);
    // The slider starts at the step kept from the last accepted use, within its 1 to 10 range.
    const int step = toolDialogState().solidStep;
    auto* sliderRow = new QWidget(d.get());
    auto* h = new QHBoxLayout(sliderRow);
    h->addWidget(new QLabel("High resolution", sliderRow));
    auto* slider = new QSlider(Qt::Horizontal, sliderRow);
    slider->setObjectName("step");
    slider->setRange(1, 10);
    slider->setValue(step);
    h->addWidget(slider);
    h->addWidget(new QLabel("Low resolution", sliderRow));
    d->addWidget(sliderRow);
    d->addText("file", "Filename", "null");
    const SolidSizes sizes = solidSizesForStep(clientWidth, clientHeight, step);
    QLineEdit* nx = d->addInteger("nx", "Nx", sizes.nx);
    d->addInteger("ny", "Ny", sizes.ny);
    auto* limit = new QLabel(QString::fromStdString(solidLimitText(clientWidth, clientHeight)),
                             d.get());
    limit->setObjectName("limit");
    d->addWidget(limit);
    FormDialog* raw = d.get();
    // Moving the slider recomputes Nx and Ny from the client size, overwriting any typed values.
    QObject::connect(slider, &QSlider::valueChanged, raw, [raw, clientWidth, clientHeight](int s) {
        const SolidSizes z = solidSizesForStep(clientWidth, clientHeight, s);
        raw->setNumber("nx", z.nx);
        raw->setNumber("ny", z.ny);
    });
    // Nx goes up to a multiple of 4 once editing ends, not per keystroke.
    auto roundNx = [raw] {
        // Text that is not an integer stays as typed, for the check to refuse.
        if (auto v = parseIntegerText(raw->text("nx")))
            raw->setNumber("nx", solidRoundNx(static_cast<int>(*v)));
    };
    QObject::connect(nx, &QLineEdit::editingFinished, raw, roundNx);
    // Rounding again here covers an Nx whose editing had not finished when the check ran, so the
    // value checked is the rounded one.
    d->check = [raw, roundNx] {
        roundNx();
        return solidRefusal(static_cast<int>(raw->numberOr("nx", 0)),
                            static_cast<int>(raw->numberOr("ny", 0)));
    };
    return d;
}

std::unique_ptr<FormDialog> makeIgesDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Data to Include IGES file about to be written", parent);
    d->addText("author", "Author Name", "");
    d->addText("file", "Save File Name", "output.igs");
    d->addText("newProductId", "New Product ID", "");
    d->addText("organisation", "Organization", "");
    d->addText("productId", "Product ID", "");
    d->addText("productName", "Name of product in file", "");
    return d;
}

std::unique_ptr<FormDialog> makePlotScalingDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Plot Scaling", parent);
    // Automatic is chosen when autoplot is non-zero; the value field starts at the current
    // plotmax.
    d->addRadio("method", "Scaling Method", {"Automatic", "Pre-defined"}, autoplot ? 0 : 1);
    d->addNumber("value", "Pre-defined Value", plotmax);
    return d;
}

std::unique_ptr<FormDialog> makeReplicateDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Replicate the selected object.", parent);
    d->addInteger("copies", "Number of copies", 1);
    // The base name starts as the view object's label followed by "_".
    d->addText("base", "New Name(base)", std::string(objectLabel(viewObject)) + "_");
    FormDialog* raw = d.get();
    d->check = [raw] {
        // A copies text that is not an integer reaches replicateRefusal as 0.
        return replicateRefusal(static_cast<int>(parseIntegerText(raw->text("copies")).value_or(0)),
                                raw->text("base"));
    };
    return d;
}

std::unique_ptr<FormDialog> makeAltSurfaceDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Alt Surface", parent);
    // The orientation starts at X-Cylindrical.
    d->addRadio("orientation", "Power Orientation", {"Radial", "X-Cylindrical", "Y-Cylindrical"}, 1);
    return d;
}

std::unique_ptr<FormDialog> makeDataOutputDialog(QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Data Output to File", parent);
    d->addText("file", "File name:", "");
    FormDialog* raw = d.get();
    d->check = [raw]() -> std::optional<std::string> {
        if (raw->text("file").empty()) return std::string("Please enter a file name.");
        return std::nullopt;
    };
    return d;
}

std::unique_ptr<FormDialog> makeStlParametersDialog(const StlParameters& preset, QWidget* parent,
                                                    std::function<void()> emptyName) {
    auto d = std::make_unique<FormDialog>("STL Polynet Parameters", parent);
    // The one field without a preset comes first and has the keyboard.
    d->addText("name", "Object name", preset.name, 19);
    d->addNumber("reflectance", "Surface Reflectance", preset.reflectance);
    d->addNumber("absorption", "Surface Absorbtion", preset.absorption);
    d->addNumber("index", "Refractive Index", preset.index);
    FormDialog* raw = d.get();
    // When the refusal comes with an empty name, emptyName runs too, so the caller can show its
    // own prompt besides the refusal text.
    d->check = [raw, emptyName = std::move(emptyName)]() -> std::optional<std::string> {
        StlParameters p{raw->text("name"), raw->numberOr("reflectance", 0),
                        raw->numberOr("absorption", 0), raw->numberOr("index", 1)};
        auto refusal = stlParametersRefusal(p);
        if (refusal && p.name.empty() && emptyName) emptyName();
        return refusal;
    };
    return d;
}

std::unique_ptr<FormDialog> makeCubeCornerDialog(const CubeCornerRequest& preset, QWidget* parent) {
    auto d = std::make_unique<FormDialog>("Define Cube Corner", parent);
    d->addText("name", "Name", preset.name, 17);
    d->addNumber("halfWidth", "Half-width", preset.halfWidth);
    d->addNumber("index", "Refractive Index", preset.index);
    FormDialog* raw = d.get();
    d->check = [raw] {
        return cubeCornerRefusal(
            {raw->text("name"), raw->numberOr("halfWidth", 0), raw->numberOr("index", 0)});
    };
    return d;
}

std::optional<std::string> askDataOutputFile(QWidget* parent) {
    auto d = makeDataOutputDialog(parent);
    // Nothing on cancel; otherwise the file text as the dialog holds it.
    if (runDialog(*d) != QDialog::Accepted) return std::nullopt;
    return d->text("file");
}

std::string cubeCornerPresetName() {
    // With 5 objects the preset is "retro4"; because the count is taken as long before
    // subtracting, a count of 0 gives "retro-1".
    return "retro" + std::to_string(static_cast<long>(objectCount) - 1);
}

int runCubeCorner(const ToolContext& c) {
    // Returns 0 without a document or view, or when the dialog is cancelled; otherwise whatever
    // issueCubeCorner returns for the composed lines.
    if (!theDocument || !c.view) return 0;
    auto d = makeCubeCornerDialog({cubeCornerPresetName(), 10.0, 1.5}, c.parent);
    if (runDialog(*d) != QDialog::Accepted) return 0;
    // The fallbacks 10 and 1.5 are the same as the dialog's presets.
    const auto lines = cubeCornerCommands(d->text("name"), d->numberOr("halfWidth", 10),
                                          d->numberOr("index", 1.5));
    // The callback answers true, a failed line, when ExecuteText fails or the command set
    // errorOccurred; the view is redrawn however many lines ran.
    const int ran = issueCubeCorner(lines, [&c](const std::string& line) {
        return !runText(c, line) || errorOccurred != 0;
    });
    redraw(c);
    return ran;
}

// Matches the exact entry text and returns false only for an entry it does not handle; a handled
// entry returns true, also when its dialog is cancelled.
bool runToolDialog(const std::string& entry, const ToolContext& c) {
    QWidget* parent = c.parent;
    if (entry == "Rotate...") {
        auto d = makeRotationDialog(parent);
        if (runDialog(*d) == QDialog::Accepted) {
            RotationRequest r{d->radio("frame"), d->radio("axis"), d->text("object"),
                              d->text("reference"), d->numberOr("angle", 0)};
            // The named object becomes the view object before the command runs; finish follows
            // whether the dialog was accepted or not.
            setViewObject(objectNumberOfLabel(r.object));
            runText(c, rotationCommand(r));
        }
        finish(c);
    } else if (entry == "Place...") {
        auto d = makePlacementDialog(parent);
        if (runDialog(*d) == QDialog::Accepted) {
            PlacementRequest r;
            r.type = d->radio("type");
            r.x = d->numberOr("x", 0), r.y = d->numberOr("y", 0), r.z = d->numberOr("z", 0);
            r.a = d->numberOr("a", 0), r.b = d->numberOr("b", 0), r.g = d->numberOr("g", 0);
            r.object = d->text("object");
            r.reference = d->text("reference");
            setViewObject(objectNumberOfLabel(r.object));
            runText(c, placementCommand(r));
        }
        finish(c);
    } else if (entry == "Translate...") {
        auto d = makeTranslationDialog(parent);
        if (runDialog(*d) == QDialog::Accepted) {
            TranslationRequest r{d->radio("type"), d->numberOr("x", 0), d->numberOr("y", 0),
                                 d->numberOr("z", 0), d->text("object")};
            // Unlike rotation and placement, finish here runs only when the dialog is accepted.
            setViewObject(objectNumberOfLabel(r.object));
            runText(c, translationCommand(r));
            finish(c);
        }
    } else if (entry == "SetWorkbox...") {
        auto d = makeWorkboxDialog(parent);
        if (runDialog(*d) == QDialog::Accepted) {
            std::array<double, 3> centre{}, sizes{};
            for (int i = 0; i < 3; ++i) {
                // A field that does not read as a number keeps the workbox's current value.
                centre[i] = d->numberOr(axisKey("center", i), workbox.center[i]);
                sizes[i] = d->numberOr(axisKey("size", i), workbox.halfSize[i]);
            }
            // Through its command, as the rubber box sets it: the log and a saved model carry it.
            runText(c, workboxCommand(centre, sizes));
        }
        // The redraw, grid extent and grid increment follow the workbox as it now is, whether the
        // dialog was accepted or not.
        redraw(c);
        qelViewState().gridExtent = gridExtentOf(halfSizes());
        resetGridIncrement();
    } else if (entry == "Wavelength...") {
        auto d = makeWavelengthDialog(parent);
        std::array<double, 12> weights{}, waves{};
        // On cancel the current tables are read instead, so the commands are issued either way.
        const bool ok = runDialog(*d) == QDialog::Accepted;
        for (int i = 0; i < 12; ++i) {
            weights[i] = ok ? d->numberOr("weight" + std::to_string(i), 0) : weightTable[i];
            waves[i] = ok ? d->numberOr("wavelength" + std::to_string(i), 0) : wavelengthTable[i];
        }
        // The commands change the tables, so the tables and the log agree.
        for (const auto& line : wavelengthCommands(weights, waves))
            runText(c, line);
        finish(c);
    } else if (entry == "Perspective...") {
        const double minimum = perspectiveMinimum(halfSizes());
        // A cancelled prompt or a distance below the workbox's perspective minimum leaves the eye
        // distance as it was.
        if (auto v = askSetValue("distance", viewDistance, parent); v && *v >= minimum)
            setEyeDistance(*v);
        redraw(c);
    } else if (entry == "Solid...") {
        // Without a view the client size is 0 by 0.
        const int w = c.view ? c.view->ui().clientWidth() : 0;
        const int h = c.view ? c.view->ui().clientHeight() : 0;
        // The eye distance and memsplit are set before the dialog, so they stay set when it is
        // cancelled.
        setEyeDistance(solidEyeDistance(viewDistance, halfSizes()));
        setMemsplit(1);
        auto d = makeSolidDialog(w, h, parent);
        if (runDialog(*d) == QDialog::Accepted) {
            toolDialogState().solidStep = d->findChild<QSlider*>("step")->value();
            // 128 is used for a size that does not read as a number; the palette DIB is made at Nx
            // by Ny before the render.
            const int nx = static_cast<int>(d->numberOr("nx", 128));
            const int ny = static_cast<int>(d->numberOr("ny", 128));
            MakePaletteDib(nx, ny);
            platform::beginWaitCursor();
            renderSolidImage(d->text("file"), nx, ny, viewAzimuth, viewElevation, 1, viewRays,
                             viewDistance);
            platform::endWaitCursor();
        }
        // Solid mode 0 becomes 2; the view modes and orthogonal mode are set whether or not a
        // render ran.
        if (solidMode == 0) setSolidMode(2);
        setViewModes(1, filmMode, energyMode, 0);
        setOrthogonalMode(0);
        redraw(c);
    } else if (entry == "IGES export...") {
        // The view type is set and redrawn before the dialog shows.
        if (c.view) c.view->SetViewType(0);
        redraw(c);
        auto d = makeIgesDialog(parent);
        // Cancel or no free name returns before data output is switched on, so there is nothing to
        // undo.
        if (runDialog(*d) != QDialog::Accepted) return true;
        auto& v = qelViewState();
        const std::string records = freeIgesName();
        if (records.empty()) return true;
        // Data output goes to the scratch records file while the IGES command runs; the export
        // below runs only if that file appeared.
        v.dataOutputOn = 1;
        v.dataOutputFile = records;
        runText(c, igesCommand(viewRays != 0, quotedName(records)));
        redraw(c);
        std::error_code ec;
        if (std::filesystem::exists(records, ec)) {
            // The export behind --iges, with the dialog's texts where they are given.
            IgesHeader header;
            // A dialog text replaces the header's value only when it is not empty; the save name
            // likewise falls back to igesState().outputName.
            auto given = [&d](const char* key, std::string& into) {
                if (!d->text(key).empty()) into = d->text(key);
            };
            given("author", header.author);
            given("organisation", header.organisation);
            given("newProductId", header.senderProductId);
            given("productId", header.receiverProductId);
            std::string output = igesState().outputName;
            given("file", output);
            // The header gets only the last part of the save name: "/out/a.igs" gives "a.igs".
            header.fileName = std::filesystem::path(output).filename().string();
            // A relative name is taken from the home.
            setIgesExport(header, records,
                          std::filesystem::path(output).is_absolute() ? "" : programHome, output);
            writeIgesFile();
            std::filesystem::remove(records, ec); // also when the conversion failed
        }
        // Data output is switched off and its file name cleared whether or not the records file
        // was written.
        v.dataOutputFile.clear();
        v.dataOutputOn = 0;
    } else if (entry == "PlotScaling...") {
        auto d = makePlotScalingDialog(parent);
        if (runDialog(*d) == QDialog::Accepted) {
            // Automatic sets autoplot to 1; plotmax changes only for Pre-defined, falling back to
            // its current value.
            setAutoplot(d->radio("method") == 0 ? 1 : 0);
            if (!autoplot) setPlotmax(d->numberOr("value", plotmax));
        }
    } else if (entry == "Replicate...") {
        auto d = makeReplicateDialog(parent);
        if (runDialog(*d) == QDialog::Accepted)
            runText(c, replicateCommand(d->text("base"), objectLabel(viewObject),
                                        static_cast<int>(d->numberOr("copies", 1))));
    } else if (entry == "AltSurfaces>Fresnel...") {
        auto d = makeAltSurfaceDialog(parent);
        if (runDialog(*d) == QDialog::Accepted && c.view) {
            // Opens the command dialog for the Fresnel alt surface of the chosen orientation with
            // mode -1; finish and redraw follow it, and nothing runs on cancel or without a view.
            c.view->RunCommandDialog(-1, fresnelAltSurfacePath(d->radio("orientation")));
            finish(c);
            redraw(c);
        }
    } else {
        return false;
    }
    return true;
}
