target_sources(ls_game PRIVATE
  src/i18n/LanguageConfig.cpp
  src/i18n/LanguageManager.cpp
  src/i18n/Texts.cpp
  src/i18n/Translate.cpp
)
