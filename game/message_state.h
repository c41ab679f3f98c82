// The live message page and the message window.
#pragma once

struct MessageState {};
