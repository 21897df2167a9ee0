/*
 * Shows and applies the Attributes page: three attribute fields, then twelve read-only index
 * fields under a heading row. Apply reads only the reflectance and absorbance and sends them with
 * the rest of the snapshot's attributes.
 */
#include "ui/qt/pages/surface_attributes_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

SurfaceAttributesPage::SurfaceAttributesPage(const PageContext& context)
    : PropertyPage(context, "Attributes", "Apply Now") {
    attrValues_ = addValues({"refl", "absor", "reserved"}, 3, "value");
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QString("N%1").arg(i);
    auto* grid = static_cast<QGridLayout*>(layout());
    // The heading spans both columns between the attribute rows and the index rows.
    grid->addWidget(new QLabel("Indices/wavelength", this), grid->rowCount(), 0, 1, 2);
    indexValues_ = addValues(names, 12, "index");
    for (QLineEdit* e : indexValues_.edits)
        e->setReadOnly(true);
    addApply([this] { applyAttributes(); });
}

void SurfaceAttributesPage::showValues(const PropertySnapshot& p) {
    const AttributesPageValues& a = p.attributes;
    const double attr[3] = {a.refl, a.absor, a.reserved};
    setNumbers(attrValues_.edits, attr, 3);
    // As many fields are filled as there are indices, up to the twelve edits.
    setNumbers(indexValues_.edits, a.indices.data(), a.indices.size());
}

void SurfaceAttributesPage::applyAttributes() {
    AttributesPageValues v = snap_.attributes;
    double a[3];
    // Only the first two fields are read, so the reserved value and the indices go out as loaded,
    // whatever is typed.
    if (!read({attrValues_.edits[0], attrValues_.edits[1]}, a)) return;
    v.refl = a[0];
    v.absor = a[1];
    issue(composeAttributes(v));
}
