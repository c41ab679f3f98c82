// What the render pass keeps between frames.
#pragma once

struct RenderState {};
