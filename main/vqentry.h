// What the program's entry sets up before the application object runs: the hooks through
// which the application reaches the layers above it (printing and export, the online
// service).
#pragma once

void installLayerHooks();
