// The "Sources" page: the part's ray source (a custom or standard plug-in, or a table) and its
// nine values; browsing binds the plug-in for its parameter names.
#pragma once

#include "ui/qt/pages/property_page.h"

class SourcePage : public PropertyPage {
  public:
    explicit SourcePage(const PageContext& context);
    void showValues(const PropertySnapshot& p) override;

  private:
    void showSource(const SourcePageValues& v);
    bool readSource(SourcePageValues& v);
    void applySource();
    void browseSourceDll();
    void browseSourceTable();

    QLineEdit* tableFile_ = nullptr;
    QLineEdit* dllFile_ = nullptr;
    QButtonGroup* sourceType_ = nullptr;
    Values sourceValues_;
    QPushButton* browseTable_ = nullptr;
    QPushButton* browseDll_ = nullptr;
};
