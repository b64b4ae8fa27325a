// The screen-space interface: a canvas scaled from a 1280×720 reference, rectangles with anchors,
// and the widgets (text, image with fill, raw image, button, slider). Draw order follows the
// hierarchy. Pointer presses and releases go to the topmost interactable widget.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
