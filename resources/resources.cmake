# Every file of the resource bundle, by absolute path; src/CMakeLists.txt compiles them in
# under the prefix "/" with resources/ as base, so resources/X is served as "qrc:/X".
set(QUILLET_RESOURCE_FILES
    ${CMAKE_CURRENT_LIST_DIR}/NoteWindow.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/PriorityMenu.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/Toast.qml
    ${CMAKE_CURRENT_LIST_DIR}/assets/app-icons/quillet-todo.svg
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
