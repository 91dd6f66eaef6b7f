# The QML module "Quillet": every scene and component, compiled ahead of time by qmlcachegen,
# and the assets it shows. src/CMakeLists.txt builds them into quillet_core. A file's path
# below resources/ is its path in the module, so a type's name is its file's name and must be
# unique across the folders.
set(QUILLET_QML_FILES
    ${CMAKE_CURRENT_LIST_DIR}/calendar/DialogFocusRing.qml
    ${CMAKE_CURRENT_LIST_DIR}/calendar/SyncDateDialog.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/DragHandle.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/FocusRing.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/IconTipButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/LiquidGlassSurface.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/LongText.js
    ${CMAKE_CURRENT_LIST_DIR}/components/PriorityMenu.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/RowActions.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/Toast.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/TodoListView.qml
    ${CMAKE_CURRENT_LIST_DIR}/components/WallpaperBackdrop.qml
    ${CMAKE_CURRENT_LIST_DIR}/effects/EffectOverlayWindow.qml
    ${CMAKE_CURRENT_LIST_DIR}/effects/EffectsTestWindow.qml
    ${CMAKE_CURRENT_LIST_DIR}/feedback/FeedbackDialog.qml
    ${CMAKE_CURRENT_LIST_DIR}/feedback/FeedbackFieldBox.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/ActionButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/AddTodoBox.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/DeleteDialog.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/DetailHeader.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/DetailPane.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/DetailRowSurface.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/DetailTodoList.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/DetailTodoRow.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/HighlightText.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/ListWindow.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/MainWindow.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/NoteListView.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/NoteRow.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/ProgressRow.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/ScrollIndicatorTrack.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/SearchBox.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/SearchText.js
    ${CMAKE_CURRENT_LIST_DIR}/list/Sidebar.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/SidebarContextMenu.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/SidebarContextMenuItem.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/SummaryMenu.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/SummaryMenuItem.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/ThemeMenuItem.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/TitleBarMenu.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/TitleContextMenu.qml
    ${CMAKE_CURRENT_LIST_DIR}/list/TrashGlyph.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/HeaderButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/NoteFooter.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/NoteHeader.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/NoteScrollBar.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/NoteTheme.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/NoteWindow.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/TodoList.qml
    ${CMAKE_CURRENT_LIST_DIR}/note/TodoRow.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/AppearanceSlider.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/MainWindowPage.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/NavButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/NoteWindowsPage.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/OtherPage.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/RadioOption.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/SecondaryButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingRow.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsColors.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsComboBox.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsPage.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsSection.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsSlider.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/SettingsWindow.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/StoragePage.qml
    ${CMAKE_CURRENT_LIST_DIR}/settings/SummaryPage.qml
)
foreach(quillet_file IN LISTS QUILLET_QML_FILES)
    file(RELATIVE_PATH quillet_alias ${CMAKE_CURRENT_LIST_DIR} ${quillet_file})
    set_source_files_properties(${quillet_file} PROPERTIES QT_RESOURCE_ALIAS ${quillet_alias})
endforeach()

# Pictures stay plain resources, served as "qrc:/assets/...".
set(QUILLET_RESOURCE_FILES
    ${CMAKE_CURRENT_LIST_DIR}/assets/app-icons/quillet-todo.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/chevron-down-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/chevron-down-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/data-export-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/data-export-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/data-import-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/data-import-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/default-main-wallpaper.jpg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-ai-accent.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-ai-active-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/header-ai-active-light.svg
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
    ${CMAKE_CURRENT_LIST_DIR}/assets/search-muted.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-ai-summary-active.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-ai-summary-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-ai-summary-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-data-storage-active.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-data-storage-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-data-storage-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-desktop-todo-active.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-desktop-todo-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-desktop-todo-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-easter-egg-active.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-easter-egg-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-easter-egg-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-main-window-active.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-main-window-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/settings-main-window-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-calendar-accent.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-calendar-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-calendar-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-desktop-accent.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-desktop-active-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-desktop-active-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-desktop-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-desktop-light.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-trash-danger.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-trash-dark.svg
    ${CMAKE_CURRENT_LIST_DIR}/assets/toolbar-trash-light.svg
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

# qmllint reads the module's imports from the build's qml folder before Qt's. Where the
# distribution's Qt5Compat.GraphicalEffects.private lacks its type description, a copy of that
# module with the description of resources/lint/ stands in for it there, for the lint only.
set(quillet_gfx_private ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}/Qt5Compat/GraphicalEffects/private)
if(EXISTS ${quillet_gfx_private}/qmldir AND NOT EXISTS ${quillet_gfx_private}/plugins.qmltypes)
    set(quillet_gfx_lint_dir ${CMAKE_BINARY_DIR}/qml/Qt5Compat/GraphicalEffects/private)
    set(quillet_gfx_qmldir "module Qt5Compat.GraphicalEffects.private\ntypeinfo plugins.qmltypes\n")
    file(GLOB quillet_gfx_files RELATIVE ${quillet_gfx_private} ${quillet_gfx_private}/*.qml)
    foreach(quillet_gfx_file IN LISTS quillet_gfx_files)
        configure_file(${quillet_gfx_private}/${quillet_gfx_file} ${quillet_gfx_lint_dir}/${quillet_gfx_file} COPYONLY)
        get_filename_component(quillet_gfx_type ${quillet_gfx_file} NAME_WE)
        string(APPEND quillet_gfx_qmldir "${quillet_gfx_type} 1.0 ${quillet_gfx_file}\n")
    endforeach()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/lint/graphicaleffects-private.qmltypes
        ${quillet_gfx_lint_dir}/plugins.qmltypes COPYONLY)
    file(WRITE ${quillet_gfx_lint_dir}/qmldir.new "${quillet_gfx_qmldir}")
    file(COPY_FILE ${quillet_gfx_lint_dir}/qmldir.new ${quillet_gfx_lint_dir}/qmldir ONLY_IF_DIFFERENT)
endif()
