// The "Extent" page: the object's extents, and the hole of a surface that has a hole section
// (the outside and inside checks are display only).
#pragma once

#include "ui/qt/pages/property_page.h"

class QCheckBox;

class ExtentPage : public PropertyPage {
  public:
    explicit ExtentPage(const PageContext& context);
    void showValues(const PropertySnapshot& p) override;

  private:
    void applyExtent();

    QCheckBox* outside_ = nullptr;
    QCheckBox* insideCheck_ = nullptr;
    Values holeValues_;
    QButtonGroup* holeType_ = nullptr;
    Values extentValues_;
};
