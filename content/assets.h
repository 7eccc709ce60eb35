// assets.h — the asset table: every file-backed device object and target, once.
//
// Each row names one holder with what it is made from. The table is read through
// QB_ASSETS(EFFECT, TARGET, RESET_TEXTURE, STEP, MESH, TEXTURE, TEXTURES), each argument
// a macro that the reader defines for one kind of row (QB_NO_ROW for kinds it skips):
//   EFFECT(holder, file)          an ID3DXEffect*, created with the device
//   TARGET(holder, size)          a square RenderTarget, made on each reset
//   RESET_TEXTURE(holder, file)   a TextureSlot loaded on each reset (the loading picture)
//   STEP(label, labelOrder)       opens the next loading step: its label (null: none) and
//                                 whether it is drawn before or after the step's loads
//   MESH(holder, file)            an ID3DXMesh*, loaded by the loading step above it
//   TEXTURE(holder, file)         a TextureSlot, loaded by the loading step above it
//   TEXTURES(holder, count, (files...))  an array of TextureSlots, slot i from file i
// content/resources.h declares the holders from it and content/resources.cpp defines
// them; the device callbacks create, reset and release the objects in table order
// (app/device_resources.h), and the loader (app/loader.h) makes its steps from the STEP
// rows and the loads below each, in order. A new asset is one row here.
//
// The labels are the show's own, ".jpg" on the two hrkredz steps included.
#pragma once

#define QB_NO_ROW(...)

// clang-format off
#define QB_ASSETS(EFFECT, TARGET, RESET_TEXTURE, STEP, MESH, TEXTURE, TEXTURES)               \
  EFFECT(g_pEffectTest, L"Data\\Test.fx")                                                   \
  EFFECT(g_pEffectFade, L"Data\\Fade.fx")                                                   \
  EFFECT(g_pEffectZarvel, L"Data\\Zarvel.fx")                                               \
  EFFECT(g_pEffectDrovane, L"Data\\Drovane.fx")                                             \
  TARGET(g_TargetA, 1024)                                                                   \
  TARGET(g_TargetB, 256)                                                                    \
  TARGET(g_TargetC, 16)                                                                     \
  TARGET(g_TargetD, 1024)                                                                   \
  RESET_TEXTURE(g_pTexLoading, L"Textures\\loading.jpg")                                    \
  /*  0 */ STEP(L"ZARVEL!!!", kLabelAfter)                                                  \
  /*  1 */ STEP(L"[fy_faen_ass.X]", kLabelAfter)                                            \
           MESH(g_pMeshFyFaenAss, L"Data\\fy_faen_ass.X")                                   \
  /*  2 */ STEP(L"[sykt_stor_kebab.X]", kLabelAfter)                                        \
           MESH(g_pMeshSyktStorKebab, L"Data\\sykt_stor_kebab.X")                           \
  /*  3 */ STEP(L"[sphere.X]", kLabelAfter)                                                 \
           MESH(g_pMeshSphere, L"Data\\sphere.X")                                           \
  /*  4 */ STEP(L"[kebab_for_you.X]", kLabelAfter)                                          \
           MESH(g_pMeshKebabForYou, L"Data\\kebab_for_you.X")                               \
  /*  5 */ STEP(L"[tsunami.X]", kLabelAfter)                                                \
           MESH(g_pMeshTsunami, L"Data\\tsunami.X")                                         \
  /*  6 */ STEP(L"[pemmick.X]", kLabelAfter)                                                \
           MESH(g_pMeshPemmick, L"Data\\pemmick.X")                                         \
  /*  7 */ STEP(L"[hot_teen.X]", kLabelAfter)                                               \
           MESH(g_pMeshHotTeen, L"Data\\hot_teen.X")                                        \
  /*  8 */ STEP(L"[orlenk.X]", kLabelAfter)                                                 \
           MESH(g_pMeshOrlenk, L"Data\\orlenk.X")                                           \
  /*  9 */ STEP(L"[hrk.png]", kLabelAfter)                                                  \
           TEXTURE(g_pTexHrk, L"Textures\\hrk.png")                                         \
  /* 10 */ STEP(nullptr, kLabelAfter)                                                       \
  /* 11 */ STEP(L"[og1.png]", kLabelAfter)                                                  \
           TEXTURE(g_pTexOg1, L"Textures\\og1.png")                                         \
  /* 12 */ STEP(L"[og2.png]", kLabelAfter)                                                  \
           TEXTURE(g_pTexOg2, L"Textures\\og2.png")                                         \
  /* 13 */ STEP(L"[black.jpg]", kLabelAfter)                                                \
           TEXTURE(g_pTexBlack, L"Textures\\black.jpg")                                     \
  /* 14 */ STEP(L"[og4.png]", kLabelAfter)                                                  \
  /* 15 */ STEP(L"[skarvemoen.jpg]", kLabelAfter)                                           \
           TEXTURE(g_pTexSkarvemoen, L"Textures\\skarvemoen.jpg")                           \
  /* 16 */ STEP(L"[tech.png]", kLabelAfter)                                                 \
           TEXTURE(g_pTexTech, L"Textures\\tech.png")                                       \
           TEXTURE(g_pTexTech1, L"Textures\\tech1.png")                                     \
           TEXTURE(g_pTexOg87, L"Textures\\og87.png")                                       \
  /* 17 */ STEP(L"[og3.png]", kLabelAfter)                                                  \
           TEXTURE(g_pTexOg3, L"Textures\\og3.png")                                         \
  /* 18 */ STEP(L"[cave.jpg]", kLabelAfter)                                                 \
           TEXTURE(g_pTexCave, L"Textures\\cave.jpg")                                       \
  /* 19 */ STEP(L"[fire.bmp]", kLabelAfter)                                                 \
           TEXTURE(g_pTexFire, L"Textures\\fire.bmp")                                       \
  /* 20 */ STEP(L"[water.jpg]", kLabelAfter)                                                \
           TEXTURE(g_pTexWater, L"Textures\\water.jpg")                                     \
  /* 21 */ STEP(L"[blend.jpg]", kLabelAfter)                                                \
           TEXTURE(g_pTexBlend, L"Textures\\blend.jpg")                                     \
  /* 22 */ STEP(L"[hot.png]", kLabelAfter)                                                  \
           TEXTURE(g_pTexHot, L"Textures\\hot.png")                                         \
  /* 23 */ STEP(L"[island.jpg]", kLabelAfter)                                               \
           TEXTURE(g_pTexIsland, L"Textures\\island.jpg")                                   \
  /* 24 */ STEP(L"[des.jpg]", kLabelAfter)                                                  \
           TEXTURE(g_pTexDes, L"Textures\\des.jpg")                                         \
  /* 25 */ STEP(L"[env.jpg]", kLabelAfter)                                                  \
           TEXTURE(g_pTexEnv, L"Textures\\env.jpg")                                         \
  /* 26 */ STEP(L"[miback.jpg]", kLabelAfter)                                               \
           TEXTURE(g_pTexMiback, L"Textures\\miback.jpg")                                   \
  /* 27 */ STEP(L"[glow.jpg]", kLabelAfter)                                                 \
           TEXTURE(g_pTexGlow, L"Textures\\glow.jpg")                                       \
  /* 28 */ STEP(L"[Super!text.png]", kLabelFirst)                                           \
           TEXTURE(g_pTexNum1, L"Textures\\1.png")                                          \
           TEXTURE(g_pTexNum2, L"Textures\\2.png")                                          \
           TEXTURE(g_pTexNum3, L"Textures\\3.png")                                          \
           TEXTURE(g_pTexNum4, L"Textures\\4.png")                                          \
  /* 29 */ STEP(L"[greets]", kLabelFirst)                                                   \
           TEXTURES(g_pTexGreet, 10, (L"Textures\\greet1.png", L"Textures\\greet2.png",     \
                                      L"Textures\\greet3.png", L"Textures\\greet4.png",     \
                                      L"Textures\\greet5.png", L"Textures\\greet.png",      \
                                      L"Textures\\greet.png", L"Textures\\greet.png",       \
                                      L"Textures\\greet.png", L"Textures\\greet.png"))      \
           TEXTURE(g_pTexDt0, L"Textures\\dt0.png")                                         \
  /* 30 */ STEP(L"[cBG.jpg]", kLabelAfter)                                                  \
           TEXTURE(g_pTexCBG, L"Textures\\cBG.jpg")                                         \
  /* 31 */ STEP(L"[start text]", kLabelAfter)                                               \
           TEXTURE(g_pTexStart1, L"Textures\\start1.png")                                   \
           TEXTURE(g_pTexStart2, L"Textures\\start2.png")                                   \
           TEXTURE(g_pTexStart3, L"Textures\\start3.png")                                   \
  /* 32 */ STEP(L"[faen_til_mas_da.X]", kLabelAfter)                                        \
           MESH(g_pMeshFaenTilMasDa, L"Data\\faen_til_mas_da.X")                            \
  /* 33 */ STEP(L"[bbb.png]", kLabelAfter)                                                  \
           TEXTURE(g_pTexBbb, L"Textures\\bbb.png")                                         \
  /* 34 */ STEP(L"[ring.X]", kLabelAfter)                                                   \
           MESH(g_pMeshRing, L"Data\\ring.X")                                               \
  /* 35 */ STEP(L"[leaf.png]", kLabelAfter)                                                 \
           TEXTURE(g_pTexLeaf, L"Textures\\leaf.png")                                       \
  /* 36 */ STEP(L"[head.jpg]", kLabelAfter)                                                 \
           TEXTURE(g_pTexHead, L"Textures\\head.jpg")                                       \
  /* 37 */ STEP(L"[head.X]", kLabelAfter)                                                   \
           MESH(g_pMeshHead, L"Data\\head.X")                                               \
  /* 38 */ STEP(L"[hrkredz.jpg]", kLabelAfter)                                              \
           TEXTURE(g_pTexHrkRedz, L"Textures\\hrkredz.png")                                 \
  /* 39 */ STEP(L"[hrkredz2.jpg]", kLabelAfter)                                             \
           TEXTURE(g_pTexHrkRedz2, L"Textures\\hrkredz2.png")                               \
  /* 40 */ STEP(L"[cloud.png]", kLabelAfter)                                                \
           TEXTURE(g_pTexCloud1, L"Textures\\cloud1.png")                                   \
           TEXTURE(g_pTexCloud2, L"Textures\\cloud2.png")                                   \
           TEXTURE(g_pTexCloud3, L"Textures\\cloud3.png")
// clang-format on

// Where a STEP row's label goes: after its loads (the usual) or before them.
enum LabelOrder : bool { kLabelAfter = false, kLabelFirst = true };

// The number of STEP rows: the loading steps that load and draw (41).
#define QB_COUNT_STEP(label, order) +1
inline constexpr int kLoadSteps =
    0 QB_ASSETS(QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_COUNT_STEP, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW);
#undef QB_COUNT_STEP
