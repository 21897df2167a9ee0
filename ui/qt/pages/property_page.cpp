/*
 * Builds the shared frame of every property page and the helpers the pages use. Each page gets a
 * grid layout with the read-only object name in row 0. addRow, addValues and addRadios append rows
 * below whatever is already there, and addApply places the apply button last, so the order of
 * calls in a page's constructor is its layout order. read parses fields into doubles and shows a
 * warning box on failure. issue runs composed command texts through the main window, and
 * bindForLabels loads a plug-in to take its parameter names.
 */
#include "ui/qt/pages/property_page.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "parts/plugin_binder.h"
#include "platform/platform_hooks.h"
#include "ui/qt/main_window.h"

PropertyPage::PropertyPage(const PageContext& context, const QString& caption,
                           const QString& applyText)
    : main_(context.main), snap_(context.snap), label_(context.label) {
    setObjectName(caption);
    auto* grid = new QGridLayout(this);
    // Only the second column stretches, so the edits widen with the page while the labels keep
    // their width.
    grid->setColumnStretch(1, 1);
    // The button is created here but enters the grid only in addApply, which is why it ends up
    // under the rows a page adds later.
    apply_ = new QPushButton(applyText, this);
    apply_->setObjectName("apply");
    name_ = new QLineEdit(this);
    name_->setObjectName("name");
    name_->setReadOnly(true);
    addRow(new QLabel("Object", this), name_);
}

void PropertyPage::addRow(QWidget* left, QWidget* right) {
    // The cast holds because the constructor installed a QGridLayout as this widget's layout.
    auto* grid = static_cast<QGridLayout*>(layout());
    // rowCount is one past the last used row: right after the constructor it is 1, so the first
    // added row is row 1.
    const int row = grid->rowCount();
    grid->addWidget(left, row, 0);
    grid->addWidget(right, row, 1);
}

void PropertyPage::addApply(const std::function<void()>& onApply) {
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addWidget(apply_, grid->rowCount(), 1);
    connect(apply_, &QPushButton::clicked, this, onApply);
}

PropertyPage::Values PropertyPage::addValues(const QStringList& fixedLabels, int count,
                                             const QString& prefix) {
    Values v;
    for (int i = 0; i < count; ++i) {
        // Labels past the fixed ones are left blank; for example, addValues({}, 9, ...) gives nine
        // empty labels that setLabels fills later.
        auto* label = new QLabel(i < fixedLabels.size() ? fixedLabels[i] : QString(), this);
        auto* edit = new QLineEdit(this);
        // Prefix "value" with i = 2 gives the names "valueLabel2" and "value2".
        label->setObjectName(prefix + "Label" + QString::number(i));
        edit->setObjectName(prefix + QString::number(i));
        addRow(label, edit);
        v.labels.push_back(label);
        v.edits.push_back(edit);
    }
    return v;
}

QButtonGroup* PropertyPage::addRadios(const QString& title, const QStringList& texts,
                                      const QString& name) {
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* box = new QGroupBox(title, this);
    auto* row = new QGridLayout(box);
    auto* group = new QButtonGroup(this);
    group->setObjectName(name);
    for (int i = 0; i < texts.size(); ++i) {
        auto* radio = new QRadioButton(texts[i], box);
        // The radios go three to a row: index 4 lands at row 1, column 1.
        row->addWidget(radio, i / 3, i % 3);
        // Each button's id is its position in texts, so checkedId and checkRadio both work in
        // those positions.
        group->addButton(radio, i);
    }
    grid->addWidget(box, grid->rowCount(), 0, 1, 2);
    return group;
}

QString PropertyPage::q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string PropertyPage::s(const QString& t) {
    return t.toStdString();
}

void PropertyPage::setNumbers(std::vector<QLineEdit*>& edits, const double* values,
                              std::size_t count, std::string (*text)(double)) {
    for (std::size_t i = 0; i < edits.size() && i < count; ++i)
        edits[i]->setText(q(text(values[i])));
}

void PropertyPage::checkRadio(QButtonGroup* group, int id) {
    // An exclusive group will not let its checked button be unchecked. Exclusivity is therefore
    // lifted while every button is set, which lets id -1 clear them all.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == id);
    group->setExclusive(true);
}

void PropertyPage::refuse(const std::string& why) {
    platform::hooks().messageBox(kPropertyRefusalCaption, why, platform::BoxIcon::Warning);
}

bool PropertyPage::read(const std::vector<QLineEdit*>& edits, double* out, bool quiet) {
    // out needs room for one double per field. Reading stops at the first bad field, with the
    // earlier entries already written.
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (!readPageNumber(s(edits[i]->text()), out[i])) {
            if (!quiet) refuse(pageNumberRefusal(s(edits[i]->text())));
            return false;
        }
    return true;
}

void PropertyPage::issue(const ComposedCommands& c) {
    // Without a part nothing is issued and no box is shown.
    if (!snap_.hasPart) return;
    if (!c.ok()) {
        refuse(c.refusal);
        return;
    }
    // Every text was composed before the first runs: each run reloads the sheet.
    for (const std::string& t : c.texts)
        main_.IssueCommandText(t);
}

bool PropertyPage::bindForLabels(const std::string& path, const char* entry,
                                 std::vector<QLabel*>& labels) {
    int status = 0;
    void* module = nullptr;
    // A failed load and a load whose status is not kPluginBound both end in the same error box.
    if (!LoadPluginEntry(path, entry, status, module) || status != kPluginBound) {
        platform::hooks().messageBox("Source dll error", "DLL not found or wrong type.",
                                     platform::BoxIcon::Error);
        return false;
    }
    // A library without names leaves the labels as they are.
    if (const PluginEntry names = GetPluginParamNames())
        for (int i = 0; i < 9 && i < static_cast<int>(labels.size()); ++i)
            labels[static_cast<std::size_t>(i)]->setText(q(pluginParamName(names, i)));
    return true;
}
