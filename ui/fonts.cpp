#include "ui/fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace tavlo {
namespace {

QFont FamilyOr(const QString& family, QFont fallback) {
    if (QFontDatabase::hasFamily(family)) {
        QFont font(family);
        font.setStyleHint(fallback.styleHint());
        return font;
    }
    return fallback;
}

}  // namespace

QFont DialogFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(8.0);
    return font;
}

QFont SectionTextFont() {
    QFont font = FamilyOr(QStringLiteral("Courier New"),
                          QFontDatabase::systemFont(QFontDatabase::FixedFont));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

QFont ArrowButtonFont() {
    QFont sans = QApplication::font();
    sans.setStyleHint(QFont::SansSerif);
    QFont font = FamilyOr(QStringLiteral("Arial"), sans);
    font.setPointSizeF(12.0);
    font.setBold(true);
    return font;
}

}  // namespace tavlo
