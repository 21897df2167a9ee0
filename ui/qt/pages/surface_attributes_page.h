// The "Attributes" page: the surface's reflectance and absorbance, and the indices per
// wavelength (display only).
#pragma once

#include "ui/qt/pages/property_page.h"

class SurfaceAttributesPage : public PropertyPage {
  public:
    explicit SurfaceAttributesPage(const PageContext& context);
    void showValues(const PropertySnapshot& p) override;

  private:
    void applyAttributes();

    Values attrValues_;
    Values indexValues_;
};
