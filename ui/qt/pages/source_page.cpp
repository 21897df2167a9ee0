/*
 * Shows and applies the Sources page: the table and plug-in file fields with their browse buttons,
 * the five source-type radios, and nine values with their labels. A type click stores
 * chooseSourceType's preset in the shared snapshot and redisplays it, which also re-enables the
 * browse button matching the type. Browsing fills a file field and binds a plug-in to rename the
 * labels. Apply reads the page over a copy of the snapshot and issues the composed command.
 */
#include "ui/qt/pages/source_page.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "command/settings/settings.h"
#include "command/text/number_text.h"
#include "platform/temp_file.h"
#include "ui/qt/main_window.h"

SourcePage::SourcePage(const PageContext& context) : PropertyPage(context, "Sources", "Apply Now") {
    browseTable_ = new QPushButton("Browse Table...", this);
    browseTable_->setObjectName("browseTable");
    tableFile_ = new QLineEdit(this);
    tableFile_->setObjectName("table");
    addRow(browseTable_, tableFile_);
    browseDll_ = new QPushButton("Browse DLL...", this);
    browseDll_->setObjectName("browseDll");
    dllFile_ = new QLineEdit(this);
    dllFile_->setObjectName("dll");
    addRow(browseDll_, dllFile_);
    sourceType_ = addRadios(
        "Source", {"None", "Custom DLL", "IESNA Table", "Standard DLL", "User-Defined Table"},
        "type");
    sourceValues_ = addValues({}, 9, "value");
    addApply([this] { applySource(); });
    connect(browseDll_, &QPushButton::clicked, this, [this] { browseSourceDll(); });
    connect(browseTable_, &QPushButton::clicked, this, [this] { browseSourceTable(); });
    connect(sourceType_, &QButtonGroup::idClicked, this, [this](int id) {
        SourcePageValues v = snap_.source;
        // The labels shown now are passed in, so chooseSourceType starts from them rather than
        // from the loaded ones.
        v.labels = labelTexts<9>(sourceValues_.labels);
        chooseSourceType(v, id);
        snap_.source = v;
        showSource(v);
    });
}

void SourcePage::showValues(const PropertySnapshot& p) {
    for (QWidget* w : std::initializer_list<QWidget*>{browseDll_, browseTable_})
        w->setEnabled(p.hasPart);
    showSource(p.source);
}

void SourcePage::showSource(const SourcePageValues& v) {
    checkRadio(sourceType_, v.type);
    tableFile_->setText(q(v.tableFile));
    dllFile_->setText(q(v.dllFile));
    // The ids follow the radio order. 1 (Custom DLL) and 3 (Standard DLL) use the plug-in field, 2
    // (IESNA Table) and 4 (User-Defined Table) use the table field, and 0 or -1 enables neither.
    const bool table = v.type == 2 || v.type == 4, dll = v.type == 1 || v.type == 3;
    // hasPart comes from snap_ rather than from the shown values, so a type click keeps the part's
    // state.
    browseTable_->setEnabled(snap_.hasPart && table);
    browseDll_->setEnabled(snap_.hasPart && dll);
    setLabels(sourceValues_.labels, v.labels);
    setNumbers(sourceValues_.edits, v.values.data(), 9, numberText);
}

bool SourcePage::readSource(SourcePageValues& v) {
    double values[9];
    // A bad value stops reading before the file fields and the type are taken, and v is then
    // unchanged.
    if (!read(sourceValues_.edits, values)) return false;
    std::copy(values, values + 9, v.values.begin());
    v.tableFile = s(tableFile_->text());
    v.dllFile = s(dllFile_->text());
    v.type = sourceType_->checkedId();
    v.labels = labelTexts<9>(sourceValues_.labels);
    return true;
}

void SourcePage::applySource() {
    SourcePageValues v = snap_.source;
    if (readSource(v)) issue(composeSource(v));
}

void SourcePage::browseSourceDll() {
    // The chooser never changes the current directory, where the output files live.
    // Custom sources start among the custom plug-ins, standard ones among the standard ones.
    const char* folder =
        sourceType_->checkedId() == 3 ? "sources/standard/dlls" : "sources/custom/dlls";
    const auto path = main_.prompts().chooseOpenFileIn("Browse DLL...", kBrowseFilter,
                                                       platform::joinPath(programHome, folder));
    if (!path) return;
    dllFile_->setText(q(*path));
    bindForLabels(*path, "UserSourceRay", sourceValues_.labels);
}

void SourcePage::browseSourceTable() {
    // No start folder is given for tables, unlike the plug-in chooser.
    const auto path = main_.prompts().chooseOpenFile("Browse Table...", kTableFilter);
    if (!path) return;
    tableFile_->setText(q(*path));
    // The module bound is the one tableSourceModule gives for the checked type and the table, and
    // its parameter names relabel the values.
    bindForLabels(tableSourceModule(sourceType_->checkedId(), *path), "UserSourceRay",
                  sourceValues_.labels);
}
