// The "Definition" page: the object's define parameters and optical material. Its apply
// redefines the object in place.
#pragma once

#include "ui/qt/pages/property_page.h"

class QComboBox;

class DefinitionPage : public PropertyPage {
  public:
    explicit DefinitionPage(const PageContext& context);
    void showValues(const PropertySnapshot& p) override;

  private:
    void applyDefinition();

    QComboBox* glass_ = nullptr;
    std::vector<std::string> glassShown_; // what glass_ holds
    QLineEdit* mediumOwner_ = nullptr;
    Values defValues_;
};
