# The Windows packages: a zip and an installer (cpack in build-windows/).
