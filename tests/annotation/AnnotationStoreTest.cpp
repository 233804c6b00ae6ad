/*
 * Stores records through CAnnotationStore, loads the folder back into a list and checks that a
 * damaged file is reported without stopping the others, that the list comes back in name order,
 * and that a renamed record leaves one file.
 */
#include "annotation/AnnotationStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "tests/config/RecordBytes.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PromptRecorder.h"

namespace fs = std::filesystem;

TEST(AnnotationStoreTest, LoadsEveryReadableFileInNameOrderAndWritesOneFilePerRecord) {
    QTemporaryDir temp;
    const std::string dir = temp.path().toStdString() + "/ann";
    fs::create_directory(dir);
    CPromptRecorder prompt;
    CLogRecorder log;
    CAnnotationStore store(dir, prompt, log);

    CAnnotation stamp;
    stamp.m_strName = "stamp";
    stamp.m_strCaption = "Roof";
    ASSERT_TRUE(store.StoreAnnotation(stamp));
    EXPECT_EQ(ReadBytes(dir + "/stamp.ann"), StoredBytes(stamp));
    CAnnotation logo;
    logo.m_strName = "Logo";
    ASSERT_TRUE(store.StoreAnnotation(logo));
    const std::string whole = StoredBytes(logo);
    // Ten bytes end inside the font's leading numbers, so reading must fail. The name sorts ahead
    // of the good files, which shows that loading carries on after a failure.
    WriteBytes(dir + "/Broken.ann", whole.substr(0, 10));

    AnnotationList list;
    store.LoadAnnotations(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetName(), "Logo");
    EXPECT_EQ(list[1]->GetName(), "stamp");
    EXPECT_EQ(list[1]->GetCaption(), "Roof");
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Could not load the annotation's file:  " +
                                                        dir + "/Broken.ann"}));

    // Saved under a new spelling: the old file goes.
    stamp.m_strName = "Stamp";
    ASSERT_TRUE(store.StoreAnnotation(stamp));
    EXPECT_TRUE(fs::exists(store.PathOf("Stamp")));
    EXPECT_FALSE(fs::exists(dir + "/stamp.ann"));
}
