# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

