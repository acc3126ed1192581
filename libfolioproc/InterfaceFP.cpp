#include "InterfaceFP.h"
