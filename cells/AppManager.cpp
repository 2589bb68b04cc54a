/*
 * Packs an image by calling the document's Static2Dynamic with kPackPlain and returns that call's
 * result unchanged.
 */
#include "cells/AppManager.h"

#include "image/ImagePacking.h"

int PackImage(AppManager& document, cmcEeprom& image) {
    return document.Static2Dynamic(image, kPackPlain);
}
