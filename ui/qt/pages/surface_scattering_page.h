// The "Scattering" page: the surface's scatterer and its values; a type choice sets the labels.
#pragma once

#include "ui/qt/pages/property_page.h"

class SurfaceScatteringPage : public PropertyPage {
  public:
    explicit SurfaceScatteringPage(const PageContext& context);
    void showValues(const PropertySnapshot& p) override;

  private:
    void showScattering(const ScatteringPageValues& v);
    bool readScattering(ScatteringPageValues& v);
    void applyScattering();

    Values scatValues_;
    QButtonGroup* scatType_ = nullptr;
};
