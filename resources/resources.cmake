# Every file of the resource bundle, by absolute path; src/CMakeLists.txt compiles them in
# under the prefix "/" with resources/ as base, so resources/X is served as "qrc:/X".
set(QUILLET_RESOURCE_FILES
    ${CMAKE_CURRENT_LIST_DIR}/NoteWindow.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/Priorities.js
    ${CMAKE_CURRENT_LIST_DIR}/components/LiquidGlassSurface.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/PriorityMenu.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/Toast.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/WallpaperBackdrop.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/DragHandle.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/FocusRing.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/HeaderButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/NoteFooter.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/NoteHeader.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/NoteTheme.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/RowActions.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/TodoList.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/TodoRow.qml
    ${CMAKE_CURRENT_LIST_DIR}/assets/app-icons/quillet-todo.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/default-main-wallpaper.jpg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-ai-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-ai-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-close-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-close-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-layer-bottom-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-layer-bottom-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-layer-normal-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-layer-normal-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-layer-top-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-layer-top-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-plus-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-plus-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/trash-hover.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/trash-muted.svg
)

# The built-in wallpaper is one picture served under two more names; the resource compiler
# takes one name per file, so those are copies made at configure time.
foreach(quillet_variant light dark)
    set(quillet_copy ${CMAKE_CURRENT_BINARY_DIR}/wallpaper/default-main-wallpaper-source-${quillet_variant}.jpg)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/assets/default-main-wallpaper.jpg ${quillet_copy} COPYONLY)
    set_source_files_properties(${quillet_copy} PROPERTIES
        QT_RESOURCE_ALIAS assets/default-main-wallpaper-source-${quillet_variant}.jpg)
    list(APPEND QUILLET_RESOURCE_FILES ${quillet_copy})
endforeach()
