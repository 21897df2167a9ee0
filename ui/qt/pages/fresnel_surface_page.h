// The "Fresnel" page: the surface's Fresnel or metal coating and its six constants; a type
// choice presets them.
#pragma once

#include "ui/qt/pages/property_page.h"

class FresnelSurfacePage : public PropertyPage {
  public:
    explicit FresnelSurfacePage(const PageContext& context);
    void showValues(const PropertySnapshot& p) override;

  private:
    void showFresnel(const FresnelPageValues& v);
    void applyFresnel();

    Values consValues_;
    QButtonGroup* coatType_ = nullptr;
};
