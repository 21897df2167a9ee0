/*
 * Builds the AltSurfs page from two radio groups and six labelled values, shows a snapshot's
 * alternate surface in them, and issues the composed command on apply.
 */
#include "ui/qt/pages/alt_surface_page.h"

#include <QButtonGroup>
#include <algorithm>

AltSurfacePage::AltSurfacePage(const PageContext& context)
    : PropertyPage(context, "AltSurfs", "Apply Now") {
    altType_ =
        addRadios("Type", {"None", "Toric", "Aspheric", "Fresnel", "Grating", "Other"}, "type");
    fresnelKind_ = addRadios("Fresnel", {"Radial", "X cylindrical", "Y cylindrical"}, "kind");
    altValues_ = addValues({}, 6, "value");
    addApply([this] { applyAltSurface(); });
    // Choosing a type works on a copy of the snapshot's values, stores the preset result back in
    // snap_ and shows it, so the labels and values follow the type before anything is applied.
    connect(altType_, &QButtonGroup::idClicked, this, [this](int id) {
        AltSurfacePageValues v = snap_.altSurface;
        chooseAltSurfaceType(v, id);
        snap_.altSurface = v;
        showAltSurface(v);
    });
}

void AltSurfacePage::showValues(const PropertySnapshot& p) {
    showAltSurface(p.altSurface);
}

void AltSurfacePage::showAltSurface(const AltSurfacePageValues& v) {
    checkRadio(altType_, v.type);
    checkRadio(fresnelKind_, v.fresnelKind);
    setLabels(altValues_.labels, v.labels);
    setNumbers(altValues_.edits, v.values.data(), 6);
}

bool AltSurfacePage::readAltSurface(AltSurfacePageValues& v) {
    double values[6];
    // An unreadable value fails the read and leaves v untouched.
    if (!read(altValues_.edits, values)) return false;
    std::copy(values, values + 6, v.values.begin());
    v.type = altType_->checkedId();
    v.fresnelKind = fresnelKind_->checkedId();
    return true;
}

void AltSurfacePage::applyAltSurface() {
    // Starting from the snapshot carries over every field this page does not edit.
    AltSurfacePageValues v = snap_.altSurface;
    if (readAltSurface(v)) issue(composeAltSurface(v));
}
