#pragma once
// Settings of the build that end up inside built-in texts.

/// The support contact address at the end of the help and mail texts. A build
/// sets its own with -DCORVALIN_SUPPORT_ADDRESS="\"...\"" (a string literal).
#ifndef CORVALIN_SUPPORT_ADDRESS
#define CORVALIN_SUPPORT_ADDRESS "soporte@corvalin.example"
#endif

/// The game's page in the app store, shared with photos and opened by the rate
/// buttons. The preference "storeURL" replaces it; a build sets its own with
/// -DCORVALIN_STORE_ADDRESS="\"...\"".
#ifndef CORVALIN_STORE_ADDRESS
#define CORVALIN_STORE_ADDRESS "https://store.corvalin.example/app/com.corvalin.game"
#endif
