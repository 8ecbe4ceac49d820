# The desktop's menu entry (GNOME, KDE, Xfce and the others of the freedesktop.org menus): the
# program started in the user's terminal, with the picture of its own screen as its icon in the
# hicolor theme.
install(FILES packaging/geotime1.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES doc/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME geotime1.svg)
