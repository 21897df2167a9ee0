// The "Media" page: the object's special material (bulk scattering or gradient index, with its
// plug-in and values) and its volume absorption.
#pragma once

#include "ui/qt/pages/property_page.h"

class MediaPage : public PropertyPage {
  public:
    explicit MediaPage(const PageContext& context);
    void showValues(const PropertySnapshot& p) override;

  private:
    void showMedia(const MediaPageValues& v);
    bool readMedia(MediaPageValues& v);
    void applyMedia();
    void browseMediaDll();

    QLineEdit* mediaDll_ = nullptr;
    Values mediaValues_;
    QLineEdit* volumeAbsorption_ = nullptr;
    QButtonGroup* mediaType_ = nullptr;
};
