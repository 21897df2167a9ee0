// The "Placement" page: where the object stands, the object it is placed inside, and whether it
// is activated and in place.
#pragma once

#include "ui/qt/pages/property_page.h"

class QCheckBox;
class QComboBox;

class PlacementPage : public PropertyPage {
  public:
    explicit PlacementPage(const PageContext& context);
    void showValues(const PropertySnapshot& p) override;

  private:
    bool readPlacement(PlacementPageValues& v);
    void applyPlacement();

    QComboBox* inside_ = nullptr;
    std::vector<std::string> insideShown_; // what inside_ holds
    Values placeValues_;
    QCheckBox* activated_ = nullptr;
    QCheckBox* inPlace_ = nullptr;
};
