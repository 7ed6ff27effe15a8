#include "ui/section_text_box.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "ui/ansi_text.h"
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

// toPlainText() would turn every no-break space into a space; the raw text
// keeps it and ends its lines with paragraph separators instead.
std::string FromTextBox(const QPlainTextEdit& box) {
    return FromTextBox(box.document()->toRawText());
}

}  // namespace tavlo
