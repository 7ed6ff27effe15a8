#include <string>
#include <vector>

#include "core/assembly.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/list_box.h"

namespace tavlo {

void Form1::Command1_Click() {
    std::vector<std::string> sectionTexts;
    sectionTexts.reserve(static_cast<std::size_t>(List2->ListCount()));
    for (int i = 0; i < List2->ListCount(); ++i) {
        sectionTexts.push_back(FindSectionText(SectionTable_, List2->List(i)));
    }
    // Every preview starts from a new window with the newly assembled text.
    Form2 form2(*services_.messages, *services_.files, DllXmlPath(),
                AssembleDllXml(BaseTemplate_, sectionTexts), this);
    if (services_.runPreview) {
        services_.runPreview(form2);
    } else {
        form2.exec();
    }
}

}  // namespace tavlo
