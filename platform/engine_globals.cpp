/*
 * Defines the engine-wide settings with the values they hold until assigned.
 */
#include "platform/engine_globals.h"

int ScreenWidth = 800;
int ScreenHeight = 600;
int SaveSlotCount = 100;
int FadeFrames = 30;
int DialogOpenFrames = 20;
int WindowOpenFrames = 10;
int LayerCount = 7;
int FontEffect = 0;
