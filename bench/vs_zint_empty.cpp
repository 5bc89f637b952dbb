// Does nothing: linked to the C++ runtime and the libraries that draw text
// our way (fontconfig, FreeType, HarfBuzz) and zlib, so that its start and
// end are the least any one-picture call of ours can take.  Used by
// bench/vs_zint.sh beside the single render.

#include <string>

int main(int argc, char**) {
    const std::string text(static_cast<std::size_t>(argc), 'x');
    return static_cast<int>(text.size()) - argc;
}
