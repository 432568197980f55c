// The faces of the printed pages, the same on every computer.
#pragma once

namespace printing {

// Registers the fonts that travel with the program (fonts/ beside it, on
// Windows) and maps the Windows font names the windows and pages use to
// installed fonts. Needs the application object.
void install_fonts();

}  // namespace printing
