/* SPDX-FileCopyrightText: 2026 The elipse developers
 * SPDX-License-Identifier: MIT
 *
 * The FreeType modules of Qt for the web (FT_CONFIG_MODULES_H): the
 * page's font is TrueType, hinted by the auto-hinter, drawn smooth. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
