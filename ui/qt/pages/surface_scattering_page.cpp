/*
 * Shows and applies the Scattering page: five type radios and three values whose labels come with
 * the values. A type click passes the typed values to chooseScatteringType when they all parse,
 * stores the result in the shared snapshot and redisplays it. Apply reads the fields and the type
 * over a copy of the snapshot.
 */
#include "ui/qt/pages/surface_scattering_page.h"

#include <QButtonGroup>

SurfaceScatteringPage::SurfaceScatteringPage(const PageContext& context)
    : PropertyPage(context, "Scattering", "Apply Now") {
    scatType_ = addRadios("Type", {"None", "Lambertian", "Gaussian", "PowerLaw", "X-Y Exponential"},
                          "type");
    scatValues_ = addValues({}, 3, "value");
    addApply([this] { applyScattering(); });
    connect(scatType_, &QButtonGroup::idClicked, this, [this](int id) {
        ScatteringPageValues v = snap_.scattering;
        double values[3];
        // The quiet read shows no box. If any field is not a number, the snapshot's values go to
        // chooseScatteringType instead.
        if (read(scatValues_.edits, values, true)) v.values = {values[0], values[1], values[2]};
        chooseScatteringType(v, id);
        snap_.scattering = v;
        showScattering(v);
    });
}

void SurfaceScatteringPage::showValues(const PropertySnapshot& p) {
    showScattering(p.scattering);
}

void SurfaceScatteringPage::showScattering(const ScatteringPageValues& v) {
    checkRadio(scatType_, v.type);
    // The labels are shown but never read back, so readScattering keeps those of the snapshot.
    setLabels(scatValues_.labels, v.labels);
    setNumbers(scatValues_.edits, v.values.data(), 3);
}

bool SurfaceScatteringPage::readScattering(ScatteringPageValues& v) {
    double values[3];
    if (!read(scatValues_.edits, values)) return false;
    v.values = {values[0], values[1], values[2]};
    v.type = scatType_->checkedId();
    return true;
}

void SurfaceScatteringPage::applyScattering() {
    ScatteringPageValues v = snap_.scattering;
    if (readScattering(v)) issue(composeScattering(v));
}
