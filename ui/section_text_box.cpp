#include "ui/section_text_box.h"

#include <QPlainTextEdit>

#include "ui/fonts.h"

namespace tavlo {

void SetUpSectionTextBox(QPlainTextEdit& box) {
    box.setFont(SectionTextFont());
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.setTabChangesFocus(false);
    box.setTabStopDistance(8 * box.fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}

}  // namespace tavlo
