/*
 * Shows and applies the Media page: the plug-in file, the material-type radios, nine values with
 * their labels, and the volume absorption. A type click stores chooseMediaType's preset in the
 * shared snapshot and redisplays it. Browse picks a plug-in and, when it binds, renames the nine
 * labels from its parameter names. Apply reads the whole page over a copy of the snapshot and
 * issues the composed command, so the plug-in file, type and labels go out as currently shown.
 */
#include "ui/qt/pages/media_page.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "command/settings/settings.h"
#include "command/text/number_text.h"
#include "platform/temp_file.h"
#include "ui/qt/main_window.h"

MediaPage::MediaPage(const PageContext& context) : PropertyPage(context, "Media", "Apply Now") {
    mediaDll_ = new QLineEdit(this);
    mediaDll_->setObjectName("dll");
    auto* browse = new QPushButton("Browse DLL...", this);
    browse->setObjectName("browseDll");
    addRow(browse, mediaDll_);
    mediaType_ =
        addRadios("Special Material Types", {"None", "Bulk Scattering", "Gradient Index"}, "type");
    volumeAbsorption_ = new QLineEdit(this);
    volumeAbsorption_->setObjectName("absorption");
    addRow(new QLabel("Volume Absorption", this), volumeAbsorption_);
    mediaValues_ = addValues({}, 9, "value");
    addApply([this] { applyMedia(); });
    connect(browse, &QPushButton::clicked, this, [this] { browseMediaDll(); });
    // Writing the preset into snap_ makes a later Apply start from it rather than from the loaded
    // values.
    connect(mediaType_, &QButtonGroup::idClicked, this, [this](int id) {
        MediaPageValues v = snap_.media;
        // The choice sets every value; only the labels and the file are taken from the page.
        v.labels = labelTexts<9>(mediaValues_.labels);
        v.pluginFile = s(mediaDll_->text());
        chooseMediaType(v, id);
        snap_.media = v;
        showMedia(v);
    });
}

void MediaPage::showValues(const PropertySnapshot& p) {
    showMedia(p.media);
}

void MediaPage::showMedia(const MediaPageValues& v) {
    checkRadio(mediaType_, v.materialType);
    mediaDll_->setText(q(v.pluginFile));
    setLabels(mediaValues_.labels, v.labels);
    // Shown as they read back: an Apply that changes nothing gives the model its own numbers.
    setNumbers(mediaValues_.edits, v.values.data(), 9, numberText);
    volumeAbsorption_->setText(q(numberText(v.volumeAbsorption)));
}

bool MediaPage::readMedia(MediaPageValues& v) {
    double values[9], absorption = 0;
    // The nine values are read before the absorption, so a bad value is the one reported and the
    // absorption is not checked. v is only written once both reads succeed.
    if (!read(mediaValues_.edits, values) || !read({volumeAbsorption_}, &absorption)) return false;
    std::copy(values, values + 9, v.values.begin());
    v.volumeAbsorption = absorption;
    v.pluginFile = s(mediaDll_->text());
    v.materialType = mediaType_->checkedId();
    v.labels = labelTexts<9>(mediaValues_.labels);
    return true;
}

void MediaPage::applyMedia() {
    MediaPageValues v = snap_.media;
    if (readMedia(v)) issue(composeMedia(v));
}

void MediaPage::browseMediaDll() {
    const auto path = main_.prompts().chooseOpenFileIn(
        "Browse DLL...", kBrowseFilter, platform::joinPath(programHome, "sources/custom/dlls"));
    // Cancelling the chooser leaves the file field and the labels as they were.
    if (!path) return;
    mediaDll_->setText(q(*path));
    // The path stays in the field even when binding fails; only the labels depend on the bind.
    bindForLabels(*path, "UserGrinDefinition", mediaValues_.labels);
}
