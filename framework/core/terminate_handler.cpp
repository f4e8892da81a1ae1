// Linked into every shipped binary (never through a library, so the linker takes this definition
// before the runtime's own). The runtime's handler prints the escaping exception's demangled type
// to a console these programs do not have, and pulls about 110 KB of demangler and formatted
// output into every DLL to do it; a GUI program or plug-in ends the same way without them.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
