# The Debian package: from a Release build folder, `cpack -G DEB` writes
# quillon_<version>_<arch>.deb. Its library dependencies come from
# dpkg-shlibdeps (dpkg-dev); the fonts that stand in for 宋体 and 黑体 are
# named here, since no library links them.
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "Quillon")
set(CPACK_PACKAGE_CONTACT "Quillon developers <developers@quillon.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill program for the Chinese junior accounting title examination")
set(CPACK_PACKAGE_DESCRIPTION "Quillon drills the Chinese junior accounting title examination (会计初级职称)
in both of its subjects, 初级会计实务 and 经济法基础: chapter practice with instant
marks and explanations, timed chapter tests, full mock exams scored like the
real one, and a score history per subject.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-calculator | galculator | kcalc | mate-calc")
include(CPack)
