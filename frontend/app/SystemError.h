#pragma once

#include <QString>

// The system's text for an errno value, as the messages of a run give it.
QString SystemError(int error);
