// Defines the identifiers that widl's header declares (IID_ITallyx10, CLSID_Tallyx10, LIBID_Tallyx), once
// for the whole DLL.
#include <initguid.h>

#include "tallyx_h.h"
