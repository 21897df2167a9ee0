// The "AltSurfs" page: the surface's alternate shape (toric, aspheric, Fresnel, grating) and its
// values; a type choice presets labels and values.
#pragma once

#include "ui/qt/pages/property_page.h"

class AltSurfacePage : public PropertyPage {
  public:
    explicit AltSurfacePage(const PageContext& context);
    void showValues(const PropertySnapshot& p) override;

  private:
    void showAltSurface(const AltSurfacePageValues& v);
    bool readAltSurface(AltSurfacePageValues& v);
    void applyAltSurface();

    Values altValues_;
    QButtonGroup* altType_ = nullptr;
    QButtonGroup* fresnelKind_ = nullptr;
};
