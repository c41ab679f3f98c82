// Engine-wide values taken from the settings before the display starts.
#pragma once

extern int ScreenWidth;       // "画面解像度", 800 by default
extern int ScreenHeight;      // 600 by default
extern int SaveSlotCount;     // "セーブファイル数", 100
extern int FadeFrames;        // "フェード時間", 30
extern int DialogOpenFrames;  // "ダイアログ開閉時間", 20
extern int WindowOpenFrames;  // "ウィンドウ開閉時間", 10
extern int LayerCount;        // "レイヤー数", 7
extern int FontEffect;        // "フォント効果": 0 plain, 1 shadow, 2 edge
