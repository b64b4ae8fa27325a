// Puts every process-wide value of the game back as a fresh process has it, so one test's run
// leaves nothing behind for the next. A new static field of the game belongs here.
#pragma once

#include "core/TotalCoins.h"
#include "frontend/BIKESelection.h"
#include "frontend/MainMenu.h"
#include "frontend/SoundController.h"
#include "host/ADManager.h"
#include "rider/BIKECamera.h"
#include "rider/NitrousIndicator.h"
#include "rider/StopTyreSript.h"
#include "rider/coinControl.h"
#include "rider/playerBIKEControl.h"
#include "run/EndScoreDisplayer.h"
#include "run/GameDesign.h"
#include "run/GamePlayController.h"
#include "run/UIControl.h"
#include "world/RoadGenerator.h"

inline void resetGameStatics() {
    MainMenu::resetRunSettings();
    BIKESelection::BIKEIndex = 0;
    playerBIKEControl::TotalDestryedhelies = 0;
    playerBIKEControl::TotalDestryedcars = 0;
    playerBIKEControl::MissilesAmmo = 2;
    playerBIKEControl::isFireAtheli = false;
    playerBIKEControl::gameEnded.clear();
    playerBIKEControl::switchOnMagnetPower.clear();
    playerBIKEControl::switchOFFMagnetPower.clear();
    playerBIKEControl::isDoubleSpeed = 1;
    playerBIKEControl::thisPosition = ls::vec3(0);
    playerBIKEControl::bullets = 100;
    playerBIKEControl::isFire = false;
    coinControl::turnCount = 0;
    coinControl::isONMagetPower = false;
    NitrousIndicator::Static.reset();
    NitrousIndicator::NitrousCount = 0;
    BIKECamera::Static.reset();
    SoundController::Static.reset();
    StopTyreSript::TryeAnimation = true;
    RoadGenerator::roadBlockCount = 1;
    GamePlayController::target = 0;
    GamePlayController::collectedCoinsCounts = 0;
    GamePlayController::distanceTravelled = 0;
    GamePlayController::isGameEnded = false;
    GamePlayController::CloseCalls = 0;
    GameDesign::isBrakesOn = false;
    GameDesign::timeend = false;
    GameDesign::isLevelcomplete = false;
    UIControl::Static.reset();
    UIControl::isBrakesOn = false;
    TotalCoins::staticInstance.reset();
    ADManager::_instance.reset();
    EndScoreDisplayer::showFullScreenAd.clear();
}
