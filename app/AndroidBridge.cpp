// The way back from the game's Java side (android/…/com/lanesplitter/game/GameBridge.java) into
// the game: JNI finds this native method by the class's package and name when the library loads,
// and hands the message to the Android host.
#ifdef __ANDROID__

#include "platform/host/AndroidHost.h"

#include <jni.h>

extern "C" JNIEXPORT void JNICALL Java_com_lanesplitter_game_GameBridge_sendMessage(JNIEnv* e, jclass, jstring object,
                                                                                    jstring method, jstring arg) {
    ls::AndroidHost::sendMessageFromJava(e, object, method, arg);
}

#endif
