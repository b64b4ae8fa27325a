target_sources(ls_platform PRIVATE
  src/platform/ui/Button.cpp
  src/platform/ui/Canvas.cpp
  src/platform/ui/Fonts.cpp
  src/platform/ui/Graphic.cpp
  src/platform/ui/Image.cpp
  src/platform/ui/Interface.cpp
  src/platform/ui/InterfaceDraw.cpp
  src/platform/ui/Layout.cpp
  src/platform/ui/RawImage.cpp
  src/platform/ui/RectTransform.cpp
  src/platform/ui/Selectable.cpp
  src/platform/ui/Slider.cpp
  src/platform/ui/Sprites.cpp
  src/platform/ui/Text.cpp
  src/platform/ui/TextPop.cpp
)
