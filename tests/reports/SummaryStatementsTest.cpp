#include "reports/SummaryStatements.h"
