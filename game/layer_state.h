// The picture layers and their transitions.
#pragma once

struct LayerState {};
