/*
 * Checks that the results viewer's caption is the fixed prefix joined to the application title.
 */
#include <gtest/gtest.h>

#include "settings.h"
#include "worksheet_texts.h"

TEST(Worksheet_texts, ViewerCaption)
{
    // Runs first so that the caption is built from the texts it sets.
    Set_application_texts();
    EXPECT_EQ(worksheet::Results_viewer_caption(),
              "Results viewer: TALVERN_Deutsche.EXE: Auf Dissoziationen in Einzelfallstudien testen");
}
