#include "panes/base/apane.h"

VQ_IMPLEMENT_CLASS(APane, ALocalCluster, "APane", 0)
