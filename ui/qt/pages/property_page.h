// One page of the object property sheet: its widgets, how it shows its part of the loaded
// selection, and how its apply composes command texts (ui/props) and issues them through the
// main window, like typed commands. The pages share the sheet's snapshot: a type choice writes
// its preset values back into it.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/props/page_commands.h"
#include "ui/props/property_snapshot.h"

class MainWindow;
class QButtonGroup;
class QLineEdit;
class QPushButton;

// What every page shares with its sheet.
struct PageContext {
    MainWindow& main;
    PropertySnapshot& snap;   // the selection as the sheet loaded it
    const std::string& label; // the part the sheet shows
};

class PropertyPage : public QWidget {
  public:
    // A page titled `caption` with its apply button and the name field of its object.
    PropertyPage(const PageContext& context, const QString& caption, const QString& applyText);

    QPushButton* applyButton() const { return apply_; }
    QLineEdit* nameField() const { return name_; }
    // Shows the page's values of the snapshot (the sheet sets the name field before).
    virtual void showValues(const PropertySnapshot& p) = 0;

  protected:
    struct Values {
        std::vector<QLabel*> labels;
        std::vector<QLineEdit*> edits;
    };
    // Each adds its widgets in new rows below those of the page.
    Values addValues(const QStringList& fixedLabels, int count, const QString& prefix);
    QButtonGroup* addRadios(const QString& title, const QStringList& texts, const QString& name);
    // One row: `left` in the first column, `right` in the second.
    void addRow(QWidget* left, QWidget* right);
    // The apply button in the last row, running `onApply`.
    void addApply(const std::function<void()>& onApply);

    static QString q(const std::string& s);
    static std::string s(const QString& t);
    static void setNumbers(std::vector<QLineEdit*>& edits, const double* values, std::size_t count,
                           std::string (*text)(double) = pageNumberText);
    template <std::size_t N>
    static void setLabels(std::vector<QLabel*>& labels, const std::array<std::string, N>& texts) {
        for (std::size_t i = 0; i < labels.size() && i < N; ++i)
            labels[i]->setText(q(texts[i]));
    }
    template <std::size_t N>
    static std::array<std::string, N> labelTexts(const std::vector<QLabel*>& labels) {
        std::array<std::string, N> out;
        for (std::size_t i = 0; i < labels.size() && i < N; ++i)
            out[i] = s(labels[i]->text());
        return out;
    }
    // Checks the radio of `id`; -1 checks none.
    static void checkRadio(QButtonGroup* group, int id);

    // Reads number fields into `out`; false (after the box, unless `quiet`) when one is not a
    // number.
    bool read(const std::vector<QLineEdit*>& edits, double* out, bool quiet = false);
    void refuse(const std::string& why);
    // Issues composed texts through the main window (a refusal shows its box instead).
    void issue(const ComposedCommands& c);
    // Browsing binds a plug-in for its parameter names; false when it does not bind.
    bool bindForLabels(const std::string& path, const char* entry, std::vector<QLabel*>& labels);

    static constexpr const char* kBrowseFilter = "GRIN DLLs (*.so);; All files (*)";
    static constexpr const char* kTableFilter = "Data tables (*.txt *.tbl *.ies);; All files (*)";

    MainWindow& main_;
    PropertySnapshot& snap_;
    const std::string& label_;
    QPushButton* apply_ = nullptr;

  private:
    QLineEdit* name_ = nullptr;
};
