// Writes the program's icon file from the picture in window_logic/aeroplane_icon.h:
//
//   make_icon app/tavlo.ico
//
// app/tavlo.ico is kept in the source tree; run this after changing the picture.

#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/icon_file.h"
#include "window_logic/aeroplane_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_icon FILE.ico\n";
        return 2;
    }
    try {
        const std::string bytes =
            tavlo::MakeIconFile(tavlo::kAeroplaneIcon, tavlo::kAeroplanePalette);
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::cerr << "make_icon: cannot write " << argv[1] << '\n';
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "make_icon: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
