<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Orvanta</name>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>撤消</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴...</source>
        <translation>Paste...</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>显示高频卡和系统命令页面</source>
        <translation>Show the HF card and system command pages</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>风格选择</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>风格%1</source>
        <translation>Style %1</translation>
    </message>
    <message>
        <source>读卡器</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>（没有找到USB HID设备）</source>
        <translation>(no USB HID device found)</translation>
    </message>
    <message>
        <source>网络读卡器（TCP）...</source>
        <translation>Network reader (TCP)...</translation>
    </message>
    <message>
        <source>网络读卡器（%1）...</source>
        <translation>Network reader (%1)...</translation>
    </message>
    <message>
        <source>网络读卡器</source>
        <translation>Network reader</translation>
    </message>
    <message>
        <source>地址（主机:端口）：</source>
        <translation>Address (host:port):</translation>
    </message>
    <message>
        <source>断开读卡器</source>
        <translation>Disconnect reader</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版本更新记录</source>
        <translation>Version history</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>（下次启动时生效）</source>
        <translation>(takes effect at the next start)</translation>
    </message>
    <message>
        <source>当前读卡器：</source>
        <translation>Current reader: </translation>
    </message>
    <message>
        <source>存储体 %1
%2</source>
        <translation>Bank %1
%2</translation>
    </message>
    <message>
        <source>用户存储器</source>
        <translation>User memory</translation>
    </message>
    <message>
        <source>TID 存储器</source>
        <translation>TID memory</translation>
    </message>
    <message>
        <source>EPC 存储器</source>
        <translation>EPC memory</translation>
    </message>
    <message>
        <source>保留内存</source>
        <translation>Reserved memory</translation>
    </message>
    <message>
        <source>杀死口令 [31:16]</source>
        <translation>Kill password [31:16]</translation>
    </message>
    <message>
        <source>杀死口令 [15:0]</source>
        <translation>Kill password [15:0]</translation>
    </message>
    <message>
        <source>访问口令 [31:16]</source>
        <translation>Access password [31:16]</translation>
    </message>
    <message>
        <source>访问口令 [15:0]</source>
        <translation>Access password [15:0]</translation>
    </message>
    <message>
        <source>图 6.17 逻辑内存映象</source>
        <translation>Figure 6.17 Logical memory map</translation>
    </message>
    <message>
        <source>卡片存储器结构</source>
        <translation>Tag memory layout</translation>
    </message>
    <message>
        <source>读卡器状态 输出格式</source>
        <translation>Reader state, output</translation>
    </message>
    <message>
        <source> 输出格式设置 </source>
        <translation> Output format </translation>
    </message>
    <message>
        <source>个字节       </source>
        <translation>bytes</translation>
    </message>
    <message>
        <source>00 表示输出全部卡号        </source>
        <translation>00: the whole number</translation>
    </message>
    <message>
        <source>数据前面加 ; 号  </source>
        <translation>Prefix data with ;</translation>
    </message>
    <message>
        <source>数据后面加?号  </source>
        <translation>Append ? to data</translation>
    </message>
    <message>
        <source>中间加逗号</source>
        <translation>Comma between fields</translation>
    </message>
    <message>
        <source>数据后面加回车</source>
        <translation>Append Enter to data</translation>
    </message>
    <message>
        <source>数据后面加RSSI</source>
        <translation>Append RSSI to data</translation>
    </message>
    <message>
        <source>格式设置：   </source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>设置格式</source>
        <translation>Set format</translation>
    </message>
    <message>
        <source>读取格式</source>
        <translation>Read format</translation>
    </message>
    <message>
        <source>读卡器状态：      </source>
        <translation>Reader state:</translation>
    </message>
    <message>
        <source>主动读卡</source>
        <translation>Active read</translation>
    </message>
    <message>
        <source>被动读卡</source>
        <translation>Passive read</translation>
    </message>
    <message>
        <source>关闭声音</source>
        <translation>Sound off</translation>
    </message>
    <message>
        <source>恢复出厂：   </source>
        <translation>Factory reset:</translation>
    </message>
    <message>
        <source>恢复出厂</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>读版本号： </source>
        <translation>Read version:</translation>
    </message>
    <message>
        <source>版本号</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>蜂鸣器 </source>
        <translation>Buzzer </translation>
    </message>
    <message>
        <source>大蜂鸣器</source>
        <translation>Large buzzer</translation>
    </message>
    <message>
        <source>小蜂鸣器</source>
        <translation>Small buzzer</translation>
    </message>
    <message>
        <source>当前机器ID号：  </source>
        <translation>Current reader ID:</translation>
    </message>
    <message>
        <source>打开声音</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>   序列号 </source>
        <translation>   serial </translation>
    </message>
    <message>
        <source>厂商识别代码位数 (6-12)</source>
        <translation>Company prefix digits (6-12)</translation>
    </message>
    <message>
        <source>过滤值 (0-7)</source>
        <translation>Filter value (0-7)</translation>
    </message>
    <message>
        <source>起始序列号</source>
        <translation>First serial number</translation>
    </message>
    <message>
        <source>卡请求</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>连续读      </source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>防冲突</source>
        <translation>Anticollision</translation>
    </message>
    <message>
        <source>请输入卡ID号码：         </source>
        <translation>Card ID:</translation>
    </message>
    <message>
        <source>复位卡</source>
        <translation>Reset card</translation>
    </message>
    <message>
        <source>数据：    </source>
        <translation>Data:</translation>
    </message>
    <message>
        <source>发送数据</source>
        <translation>Send data</translation>
    </message>
    <message>
        <source>第二代居民身份证</source>
        <translation>Resident ID card (2nd generation)</translation>
    </message>
    <message>
        <source>读身份证ID号：     </source>
        <translation>Read ID card number:</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>读身份证文件ID号：   </source>
        <translation>Read ID card file ID:</translation>
    </message>
    <message>
        <source>停止发卡</source>
        <translation>Stop issuing</translation>
    </message>
    <message>
        <source>自动发卡</source>
        <translation>Auto issue</translation>
    </message>
    <message>
        <source>起始块       </source>
        <translation>First block</translation>
    </message>
    <message>
        <source>块的数量     </source>
        <translation>Blocks</translation>
    </message>
    <message>
        <source>密钥       </source>
        <translation>Key</translation>
    </message>
    <message>
        <source>读卡</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>起始地址        </source>
        <translation>Start address</translation>
    </message>
    <message>
        <source>块的数量      </source>
        <translation>Blocks</translation>
    </message>
    <message>
        <source>密钥     </source>
        <translation>Key</translation>
    </message>
    <message>
        <source>需要录入数据      </source>
        <translation>Data to write</translation>
    </message>
    <message>
        <source>写卡</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>连续写        </source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>读卡号</source>
        <translation>Read card ID</translation>
    </message>
    <message>
        <source>连续读        </source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>检测卡类型</source>
        <translation>Detect card type</translation>
    </message>
    <message>
        <source> 初始值  </source>
        <translation> Initial value</translation>
    </message>
    <message>
        <source>初始化</source>
        <translation>Initialize</translation>
    </message>
    <message>
        <source> 加值  </source>
        <translation> Increment</translation>
    </message>
    <message>
        <source>加值</source>
        <translation>Increment</translation>
    </message>
    <message>
        <source> 减值  </source>
        <translation> Decrement</translation>
    </message>
    <message>
        <source>减值</source>
        <translation>Decrement</translation>
    </message>
    <message>
        <source>扇区   </source>
        <translation>Sector</translation>
    </message>
    <message>
        <source>Halt命令：     </source>
        <translation>Halt command:</translation>
    </message>
    <message>
        <source>前后缀数据输入</source>
        <translation>Prefix and suffix</translation>
    </message>
    <message>
        <source>前后缀设置</source>
        <translation>Prefix and suffix</translation>
    </message>
    <message>
        <source>第一个字节      </source>
        <translation>Byte 1</translation>
    </message>
    <message>
        <source>第二个字节      </source>
        <translation>Byte 2</translation>
    </message>
    <message>
        <source>第三个字节      </source>
        <translation>Byte 3</translation>
    </message>
    <message>
        <source>第四个字节      </source>
        <translation>Byte 4</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>915M机器信息</source>
        <translation>915 MHz reader settings</translation>
    </message>
    <message>
        <source>串口开</source>
        <translation>Serial on</translation>
    </message>
    <message>
        <source>串口关</source>
        <translation>Serial off</translation>
    </message>
    <message>
        <source>韦根开</source>
        <translation>Wiegand on</translation>
    </message>
    <message>
        <source>韦根关</source>
        <translation>Wiegand off</translation>
    </message>
    <message>
        <source>USB开</source>
        <translation>USB on</translation>
    </message>
    <message>
        <source>USB关</source>
        <translation>USB off</translation>
    </message>
    <message>
        <source>待设置的波特率</source>
        <translation>Baud rate to set</translation>
    </message>
    <message>
        <source>USB键盘模式切换：  </source>
        <translation>Switch to USB keyboard mode:</translation>
    </message>
    <message>
        <source>切换成USB虚拟串口：  </source>
        <translation>Switch to USB virtual serial port:</translation>
    </message>
    <message>
        <source>配置读卡模式</source>
        <translation>Read mode</translation>
    </message>
    <message>
        <source>读卡模式切换</source>
        <translation>Read mode switch</translation>
    </message>
    <message>
        <source>EPC自动写卡</source>
        <translation>EPC auto write</translation>
    </message>
    <message>
        <source>访问密码(16进制):   </source>
        <translation>Access password (hex):</translation>
    </message>
    <message>
        <source>每次累加      </source>
        <translation>Step</translation>
    </message>
    <message>
        <source>正加</source>
        <translation>Count up</translation>
    </message>
    <message>
        <source>反加</source>
        <translation>Count down</translation>
    </message>
    <message>
        <source>写卡等待时间:        </source>
        <translation>Write wait time:</translation>
    </message>
    <message>
        <source>毫秒   </source>
        <translation>ms</translation>
    </message>
    <message>
        <source>读EPC号</source>
        <translation>Read EPC</translation>
    </message>
    <message>
        <source>清除界面</source>
        <translation>Clear log</translation>
    </message>
    <message>
        <source>自动发卡  </source>
        <translation>Auto issue</translation>
    </message>
    <message>
        <source>通讯COM口：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>波特率选择：</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>COM打开</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>COM关闭</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>串口功能</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>通讯信息</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>发送信息</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>读写状态</source>
        <translation>Read/write status</translation>
    </message>
    <message>
        <source>串口调试状态状态</source>
        <translation>Serial debug status</translation>
    </message>
    <message>
        <source>自动检测卡状态</source>
        <translation>Card detection status</translation>
    </message>
    <message>
        <source>系统命令</source>
        <translation>System commands</translation>
    </message>
    <message>
        <source>设置波特率:      </source>
        <translation>Set baud rate:</translation>
    </message>
    <message>
        <source>（要设置的波特率）              </source>
        <translation>(baud rate to set)</translation>
    </message>
    <message>
        <source>读取机器ID号:         </source>
        <translation>Read reader ID:</translation>
    </message>
    <message>
        <source>重设置机器ID号：    </source>
        <translation>Set new reader ID:</translation>
    </message>
    <message>
        <source>要设置的新地址 ,十六进制表示。</source>
        <translation>The new address to set, in hexadecimal.</translation>
    </message>
    <message>
        <source>（范围0~FF）  </source>
        <translation>(00 to FF)</translation>
    </message>
    <message>
        <source>读取机器的序列号：    </source>
        <translation>Read serial number:</translation>
    </message>
    <message>
        <source>重设置机器序列号：     </source>
        <translation>Set serial number:</translation>
    </message>
    <message>
        <source>8个字节     </source>
        <translation>8 bytes</translation>
    </message>
    <message>
        <source>led的控制：</source>
        <translation>LED control:</translation>
    </message>
    <message>
        <source>  周期      </source>
        <translation>  Period</translation>
    </message>
    <message>
        <source>次数     </source>
        <translation>Count</translation>
    </message>
    <message>
        <source>led-R 的控制：</source>
        <translation>Red LED control:</translation>
    </message>
    <message>
        <source>buzzer的控制：</source>
        <translation>Buzzer control:</translation>
    </message>
    <message>
        <source>  周期        </source>
        <translation>  Period</translation>
    </message>
    <message>
        <source>读卡器硬件状态切换</source>
        <translation>Reader hardware state</translation>
    </message>
    <message>
        <source>读卡器硬件状态切换：      </source>
        <translation>Switch reader hardware state:</translation>
    </message>
    <message>
        <source>程序等待时间：   </source>
        <translation>Wait time:</translation>
    </message>
    <message>
        <source>毫秒（ms）</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>串口发送</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>USB发送</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>载入数据</source>
        <translation>Load data</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>清空发送框</source>
        <translation>Clear send box</translation>
    </message>
    <message>
        <source>周期：</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>毫秒      </source>
        <translation>ms</translation>
    </message>
    <message>
        <source>自动发送</source>
        <translation>Auto send</translation>
    </message>
    <message>
        <source>无法载入文件 %1：%2</source>
        <translation>Cannot load the file %1: %2</translation>
    </message>
    <message>
        <source>Ultralight 卡读写</source>
        <translation>Ultralight read/write</translation>
    </message>
    <message>
        <source> 读卡 </source>
        <translation> Read </translation>
    </message>
    <message>
        <source>扇区：</source>
        <translation>Sector:</translation>
    </message>
    <message>
        <source> 写卡 </source>
        <translation> Write </translation>
    </message>
    <message>
        <source>连续写      </source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>切换成USB_HID模式：       </source>
        <translation>Switch to USB HID mode:</translation>
    </message>
    <message>
        <source>切换成USB键盘输出：       </source>
        <translation>Switch to USB keyboard output:</translation>
    </message>
    <message>
        <source>密码   </source>
        <translation>Password</translation>
    </message>
    <message>
        <source>地址   </source>
        <translation>Address</translation>
    </message>
    <message>
        <source>长度     </source>
        <translation>Length</translation>
    </message>
    <message>
        <source>扇区结构</source>
        <translation>Memory layout</translation>
    </message>
    <message>
        <source>Wifi功能</source>
        <translation>WiFi</translation>
    </message>
    <message>
        <source>Wifi设置</source>
        <translation>WiFi settings</translation>
    </message>
    <message>
        <source>连接配置: </source>
        <translation>Connection: </translation>
    </message>
    <message>
        <source>Wifi名称   </source>
        <translation>WiFi name</translation>
    </message>
    <message>
        <source>Wifi密码    </source>
        <translation>WiFi password</translation>
    </message>
    <message>
        <source>获取WIFI设备本机IP地址:      </source>
        <translation>IP address of the WiFi module:</translation>
    </message>
    <message>
        <source>读IP地址</source>
        <translation>Read IP address</translation>
    </message>
    <message>
        <source>读取WIFI列表</source>
        <translation>Read WiFi list</translation>
    </message>
    <message>
        <source>读取Wifi列表：  </source>
        <translation>WiFi networks:</translation>
    </message>
    <message>
        <source>读Wifi列表</source>
        <translation>Read WiFi list</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>WIFI名称</source>
        <translation>WiFi name</translation>
    </message>
    <message>
        <source>信号强度</source>
        <translation>Signal strength</translation>
    </message>
    <message>
        <source>保存接收数据！</source>
        <translation>Save the received data</translation>
    </message>
    <message>
        <source>文本文件(.txt) (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>无法保存文件 %1：%2</source>
        <translation>Cannot save the file %1: %2</translation>
    </message>
    <message>
        <source> 版本更新记录：</source>
        <translation> Version history:</translation>
    </message>
    <message>
        <source>1.6版本  增加GS1格式的读卡功能</source>
        <translation>Version 1.6  Reads cards in GS1 format</translation>
    </message>
    <message>
        <source>1.7版本  增加TID 和 多卡识读功能</source>
        <translation>Version 1.7  TID reads and reading several tags at once</translation>
    </message>
    <message>
        <source>1.8版本  增加USB透传 和 USB调试功能，支持USB数据发送和接收</source>
        <translation>Version 1.8  USB pass-through and USB debugging: sends and receives data over USB</translation>
    </message>
    <message>
        <source>1.9版本  增加不同长度的EPC号码的读卡</source>
        <translation>Version 1.9  Reads EPCs of different lengths</translation>
    </message>
    <message>
        <source>2.0版本  增加不同长度的EPC号码的写卡</source>
        <translation>Version 2.0  Writes EPCs of different lengths</translation>
    </message>
    <message>
        <source>2.1版本  测试调试版本</source>
        <translation>Version 2.1  Test and debug release</translation>
    </message>
    <message>
        <source>2.2版本  增加存储扇区的读卡，可以指定任意扇区</source>
        <translation>Version 2.2  Reads memory banks; any bank can be chosen</translation>
    </message>
    <message>
        <source>2.3版本  增加虚拟串口切换</source>
        <translation>Version 2.3  Switches to a virtual serial port</translation>
    </message>
    <message>
        <source>2.4版本  增加显示RSSI功能</source>
        <translation>Version 2.4  Shows the RSSI</translation>
    </message>
    <message>
        <source>2.5版本  增加自动累加，自动写卡功能</source>
        <translation>Version 2.5  Automatic counting and automatic EPC writing</translation>
    </message>
    <message>
        <source>2.6版本  增加串口接收显示，增加USB_COM切换成USB_HID</source>
        <translation>Version 2.6  Shows data received on the serial port; switches USB COM to USB HID</translation>
    </message>
    <message>
        <source>00 无, 01表示 0D,  02表示 0D0A      </source>
        <translation>00 none, 01 0D, 02 0D 0A</translation>
    </message>
    <message>
        <source>00~09，表示12.5db~26db       </source>
        <translation>00 to 09: 12.5 dB to 26 dB</translation>
    </message>
    <message>
        <source>12字节卡号，取值的第几位              </source>
        <translation>position in the 12-byte card number</translation>
    </message>
    <message>
        <source>串口输出结束符：   </source>
        <translation>Serial line end:</translation>
    </message>
    <message>
        <source>写AFI</source>
        <translation>Write AFI</translation>
    </message>
    <message>
        <source>写DSFID</source>
        <translation>Write DSFID</translation>
    </message>
    <message>
        <source>前缀：   </source>
        <translation>Prefix:</translation>
    </message>
    <message>
        <source>后缀：   </source>
        <translation>Suffix:</translation>
    </message>
    <message>
        <source>前缀设置</source>
        <translation>Set prefix</translation>
    </message>
    <message>
        <source>后缀设置</source>
        <translation>Set suffix</translation>
    </message>
    <message>
        <source>卡uid</source>
        <translation>UID</translation>
    </message>
    <message>
        <source>卡uid  </source>
        <translation>UID</translation>
    </message>
    <message>
        <source>卡片写</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>卡片读</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>卡片过滤次数：   </source>
        <translation>Card filter count:</translation>
    </message>
    <message>
        <source>卡的uid信息  </source>
        <translation>Card UID</translation>
    </message>
    <message>
        <source>卡的uid信息    </source>
        <translation>Card UID</translation>
    </message>
    <message>
        <source>块安全位</source>
        <translation>Security status</translation>
    </message>
    <message>
        <source>块数量  </source>
        <translation>Blocks</translation>
    </message>
    <message>
        <source>寻卡时间间隔：   </source>
        <translation>Card search interval:</translation>
    </message>
    <message>
        <source>射频输出功率设置：   </source>
        <translation>RF output power:</translation>
    </message>
    <message>
        <source>数据长度  </source>
        <translation>Length</translation>
    </message>
    <message>
        <source>标志位    </source>
        <translation>Flags</translation>
    </message>
    <message>
        <source>系统信息</source>
        <translation>System info</translation>
    </message>
    <message>
        <source>维根低电平脉宽范围(0x01~0xFF) 单位10US              </source>
        <translation>Wiegand pulse width (0x01 to 0xFF) in 10 µs</translation>
    </message>
    <message>
        <source>维根取值位置：   </source>
        <translation>Wiegand value position:</translation>
    </message>
    <message>
        <source>维根空闲电平脉宽(0x01~0xFF) 单位100US        </source>
        <translation>Wiegand pulse interval (0x01 to 0xFF) in 100 µs</translation>
    </message>
    <message>
        <source>维根输出格式：   </source>
        <translation>Wiegand output format:</translation>
    </message>
    <message>
        <source>范围  00~255 ,00一直输出   </source>
        <translation>00 to 255; 00 outputs all the time</translation>
    </message>
    <message>
        <source>范围 ：00~255，单位是10毫秒               </source>
        <translation>00 to 255, in 10 ms</translation>
    </message>
    <message>
        <source>要写的数据    </source>
        <translation>Data to write</translation>
    </message>
    <message>
        <source>要锁的块号           </source>
        <translation>Block to lock</translation>
    </message>
    <message>
        <source>起始块</source>
        <translation>First block</translation>
    </message>
    <message>
        <source>起始块  </source>
        <translation>First block</translation>
    </message>
    <message>
        <source>起始块号  </source>
        <translation>First block</translation>
    </message>
    <message>
        <source>输出接口设置：  </source>
        <translation>Output interfaces:</translation>
    </message>
    <message>
        <source>连续写   </source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>连续读   </source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>连续读     </source>
        <translation>Continuous</translation>
    </message>
    <message>
        <source>选择卡</source>
        <translation>Select card</translation>
    </message>
    <message>
        <source>锁定AFI</source>
        <translation>Lock AFI</translation>
    </message>
    <message>
        <source>锁定DSFID</source>
        <translation>Lock DSFID</translation>
    </message>
    <message>
        <source>锁定块</source>
        <translation>Lock block</translation>
    </message>
    <message>
        <source>串口（在“串口功能”页打开）</source>
        <translation>Serial ports (opened on the page &quot;Serial port&quot;)</translation>
    </message>
    <message>
        <source>（没有串口）</source>
        <translation>(no serial port)</translation>
    </message>
    <message>
        <source>发卡账本</source>
        <translation>Issuing ledger</translation>
    </message>
    <message>
        <source>默认文件（</source>
        <translation>Default file (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>其他文件：</source>
        <translation>Other file:</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>发卡账本文件</source>
        <translation>Issuing ledger file</translation>
    </message>
    <message>
        <source>PostgreSQL：</source>
        <translation>PostgreSQL:</translation>
    </message>
    <message>
        <source>密码不写在连接串里：用 ~/.pgpass、PGPASSFILE 或 PGPASSWORD。</source>
        <translation>No password in the connection string: use ~/.pgpass, PGPASSFILE or PGPASSWORD.</translation>
    </message>
    <message>
        <source>号段：</source>
        <translation>Range:</translation>
    </message>
    <message>
        <source>工位：</source>
        <translation>Station:</translation>
    </message>
    <message>
        <source>其他文件：请填写文件路径</source>
        <translation>Other file: enter the file path</translation>
    </message>
    <message>
        <source>PostgreSQL：不是连接串（postgresql://... 或 host=... dbname=...）</source>
        <translation>PostgreSQL: not a connection string (postgresql://... or host=... dbname=...)</translation>
    </message>
    <message>
        <source>↓ 新增 %1 行</source>
        <translation>↓ %1 new lines</translation>
    </message>
    <message>
        <source>发卡账本...</source>
        <translation>Issuing ledger...</translation>
    </message>
    <message>
        <source>标签监视</source>
        <translation>Tag monitor</translation>
    </message>
    <message>
        <source>虚拟读卡器（UHF 915MHz）</source>
        <translation>Virtual reader (UHF 915 MHz)</translation>
    </message>
    <message>
        <source>虚拟读卡器（13.56MHz）</source>
        <translation>Virtual reader (13.56 MHz)</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>最强RSSI</source>
        <translation>Best RSSI</translation>
    </message>
    <message>
        <source>首次读到</source>
        <translation>First seen</translation>
    </message>
    <message>
        <source>最后读到</source>
        <translation>Last seen</translation>
    </message>
    <message>
        <source>在场</source>
        <translation>In field</translation>
    </message>
    <message>
        <source>离开</source>
        <translation>Gone</translation>
    </message>
    <message>
        <source>前缀</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card number</translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>Suffix</translation>
    </message>
    <message>
        <source>来源：</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>轮询：读卡器（USB）</source>
        <translation>Polling: reader (USB)</translation>
    </message>
    <message>
        <source>轮询：串口</source>
        <translation>Polling: serial port</translation>
    </message>
    <message>
        <source>主动输出：串口</source>
        <translation>Active output: serial port</translation>
    </message>
    <message>
        <source>轮询间隔(毫秒)：</source>
        <translation>Poll period (ms):</translation>
    </message>
    <message>
        <source>在场超时(毫秒)：</source>
        <translation>In-field timeout (ms):</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>轮询间隔</source>
        <translation>Poll period</translation>
    </message>
    <message>
        <source>在场超时</source>
        <translation>In-field timeout</translation>
    </message>
    <message>
        <source>行：%1   不同：%2   运行：%3</source>
        <translation>Lines: %1   distinct: %2   running: %3</translation>
    </message>
    <message>
        <source>每秒读取：%1   标签：%2   空轮次：%3   错误：%4   运行：%5</source>
        <translation>Reads/s: %1   tags: %2   empty rounds: %3   errors: %4   running: %5</translation>
    </message>
    <message>
        <source>Wifi名称</source>
        <translation>WiFi name</translation>
    </message>
    <message>
        <source>Wifi名称和Wifi密码</source>
        <translation>WiFi name and WiFi password</translation>
    </message>
    <message>
        <source>Wifi密码</source>
        <translation>WiFi password</translation>
    </message>
    <message>
        <source>buzzer的控制 周期</source>
        <translation>Buzzer period</translation>
    </message>
    <message>
        <source>buzzer的控制 次数</source>
        <translation>Buzzer count</translation>
    </message>
    <message>
        <source>led-R 的控制 周期</source>
        <translation>Red LED period</translation>
    </message>
    <message>
        <source>led-R 的控制 次数</source>
        <translation>Red LED count</translation>
    </message>
    <message>
        <source>led的控制 周期</source>
        <translation>LED period</translation>
    </message>
    <message>
        <source>led的控制 次数</source>
        <translation>LED count</translation>
    </message>
    <message>
        <source>串口输出结束符</source>
        <translation>Serial line end</translation>
    </message>
    <message>
        <source>写卡数据</source>
        <translation>Data to write</translation>
    </message>
    <message>
        <source>初始值</source>
        <translation>Initial value</translation>
    </message>
    <message>
        <source>前缀第一个字节</source>
        <translation>Prefix byte 1</translation>
    </message>
    <message>
        <source>前缀第三个字节</source>
        <translation>Prefix byte 3</translation>
    </message>
    <message>
        <source>前缀第二个字节</source>
        <translation>Prefix byte 2</translation>
    </message>
    <message>
        <source>前缀第四个字节</source>
        <translation>Prefix byte 4</translation>
    </message>
    <message>
        <source>卡ID号</source>
        <translation>Card ID</translation>
    </message>
    <message>
        <source>卡号输出长度</source>
        <translation>Card number length</translation>
    </message>
    <message>
        <source>卡片过滤次数</source>
        <translation>Card filter count</translation>
    </message>
    <message>
        <source>卡的uid信息</source>
        <translation>Card UID</translation>
    </message>
    <message>
        <source>发送方式</source>
        <translation>Send path</translation>
    </message>
    <message>
        <source>后缀第一个字节</source>
        <translation>Suffix byte 1</translation>
    </message>
    <message>
        <source>后缀第三个字节</source>
        <translation>Suffix byte 3</translation>
    </message>
    <message>
        <source>后缀第二个字节</source>
        <translation>Suffix byte 2</translation>
    </message>
    <message>
        <source>后缀第四个字节</source>
        <translation>Suffix byte 4</translation>
    </message>
    <message>
        <source>周期</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>块数量</source>
        <translation>Blocks</translation>
    </message>
    <message>
        <source>块的数量</source>
        <translation>Blocks</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>密钥</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>寻卡时间间隔</source>
        <translation>Card search interval</translation>
    </message>
    <message>
        <source>射频输出功率设置</source>
        <translation>RF output power</translation>
    </message>
    <message>
        <source>当前机器ID号</source>
        <translation>Current reader ID</translation>
    </message>
    <message>
        <source>扇区</source>
        <translation>Sector</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>数据长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>每次累加</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>维根低电平脉宽范围(0x01~0xFF) 单位10US</source>
        <translation>Wiegand pulse width (0x01 to 0xFF) in 10 µs</translation>
    </message>
    <message>
        <source>维根取值位置</source>
        <translation>Wiegand value position</translation>
    </message>
    <message>
        <source>维根空闲电平脉宽(0x01~0xFF) 单位100US</source>
        <translation>Wiegand pulse interval (0x01 to 0xFF) in 100 µs</translation>
    </message>
    <message>
        <source>维根输出格式</source>
        <translation>Wiegand output format</translation>
    </message>
    <message>
        <source>要写的数据</source>
        <translation>Data to write</translation>
    </message>
    <message>
        <source>要锁的块号</source>
        <translation>Block to lock</translation>
    </message>
    <message>
        <source>设置波特率</source>
        <translation>Baud rate to set</translation>
    </message>
    <message>
        <source>访问密码(16进制)</source>
        <translation>Access password (hex)</translation>
    </message>
    <message>
        <source>请求模式</source>
        <translation>Request mode</translation>
    </message>
    <message>
        <source>读卡模式</source>
        <translation>Read mode</translation>
    </message>
    <message>
        <source>起始地址</source>
        <translation>Start address</translation>
    </message>
    <message>
        <source>起始块号</source>
        <translation>First block</translation>
    </message>
    <message>
        <source>输出接口设置</source>
        <translation>Output interfaces</translation>
    </message>
    <message>
        <source>输出格式</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>重设置机器ID号</source>
        <translation>New reader ID</translation>
    </message>
    <message>
        <source>重设置机器序列号</source>
        <translation>New serial number</translation>
    </message>
    <message>
        <source>需要录入数据</source>
        <translation>Data to write</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>（无权打开）</source>
        <translation> (no permission to open)</translation>
    </message>
    <message>
        <source>（正忙）</source>
        <translation> (busy)</translation>
    </message>
    <message>
        <source>恢复出厂设置会把读卡器的全部设置改回出厂值。确定要恢复出厂设置吗？</source>
        <translation>A factory reset returns every setting of the reader to its factory value. Reset the reader to its factory settings?</translation>
    </message>
    <message>
        <source>：0 ~ 3600000</source>
        <translation>: 0 to 3600000</translation>
    </message>
    <message>
        <source>日志</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>虚拟</source>
        <translation>virtual</translation>
    </message>
    <message>
        <source>轮询：读卡器（%1）</source>
        <translation>Polling: reader (%1)</translation>
    </message>
    <message>
        <source>虚拟标签场</source>
        <translation>virtual field</translation>
    </message>
    <message>
        <source>虚拟标签流</source>
        <translation>virtual stream</translation>
    </message>
    <message>
        <source>虚拟读卡器</source>
        <translation>virtual reader</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>，标签逐个经过</source>
        <translation>, tags one after another</translation>
    </message>
    <message>
        <source>，%1 个标签</source>
        <translation>, %1 tags</translation>
    </message>
    <message>
        <source>连续写读</source>
        <translation>Write, read, repeat</translation>
    </message>
    <message>
        <source>页面</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>掉线(轮次)：</source>
        <translation>Dropout (polls):</translation>
    </message>
    <message>
        <source>曲线</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>导出表格</source>
        <translation>Export table</translation>
    </message>
    <message>
        <source>最弱RSSI</source>
        <translation>Weakest RSSI</translation>
    </message>
    <message>
        <source>平均RSSI</source>
        <translation>Mean RSSI</translation>
    </message>
    <message>
        <source>RSSI标准差</source>
        <translation>RSSI std dev</translation>
    </message>
    <message>
        <source>在场时间(秒)</source>
        <translation>Time present (s)</translation>
    </message>
    <message>
        <source>在场每秒读取</source>
        <translation>Reads/s present</translation>
    </message>
    <message>
        <source>掉线次数</source>
        <translation>Dropouts</translation>
    </message>
    <message>
        <source>每秒读取</source>
        <translation>Reads per second</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>掉线(轮次)：1 ~ 1000000</source>
        <translation>Dropout (polls): 1 ~ 1000000</translation>
    </message>
    <message>
        <source>存储区</source>
        <translation>Bank</translation>
    </message>
    <message>
        <source>访问密码</source>
        <translation>Access password</translation>
    </message>
    <message>
        <source>写后锁定EPC</source>
        <translation>Lock EPC after writing</translation>
    </message>
    <message>
        <source>同时锁定密码</source>
        <translation>Lock the passwords too</translation>
    </message>
    <message>
        <source>新访问密码</source>
        <translation>New access password</translation>
    </message>
    <message>
        <source>新灭活密码</source>
        <translation>New kill password</translation>
    </message>
    <message>
        <source>新访问密码 新灭活密码</source>
        <translation>New access or kill password</translation>
    </message>
    <message>
        <source>灭活密码</source>
        <translation>Kill password</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>锁定</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>EPC区</source>
        <translation>EPC bank</translation>
    </message>
    <message>
        <source>TID区</source>
        <translation>TID bank</translation>
    </message>
    <message>
        <source>用户区</source>
        <translation>User bank</translation>
    </message>
    <message>
        <source>不变</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>解锁</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>永久解锁</source>
        <translation>Perma-unlock</translation>
    </message>
    <message>
        <source>永久锁定</source>
        <translation>Perma-lock</translation>
    </message>
    <message>
        <source>00 保留区</source>
        <translation>00 reserved</translation>
    </message>
    <message>
        <source>01 EPC</source>
        <translation>01 EPC</translation>
    </message>
    <message>
        <source>02 TID</source>
        <translation>02 TID</translation>
    </message>
    <message>
        <source>03 用户区</source>
        <translation>03 user</translation>
    </message>
    <message>
        <source>标签存储器</source>
        <translation>Tag memory</translation>
    </message>
    <message>
        <source>读写存储器</source>
        <translation>Read and write memory</translation>
    </message>
    <message>
        <source>读取的字</source>
        <translation>Words read</translation>
    </message>
    <message>
        <source>字地址</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>十六进制，每字4位</source>
        <translation>hexadecimal, 4 digits a word</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set passwords</translation>
    </message>
    <message>
        <source>灭活</source>
        <translation>Kill</translation>
    </message>
    <message>
        <source>%1与确认不一致，未发送</source>
        <translation>%1 and its confirmation differ; nothing sent</translation>
    </message>
    <message>
        <source>将%1（锁定参数 %2），以后永远无法撤销。确定吗？</source>
        <translation>This will %1 (lock payload %2), which can never be undone. Go ahead?</translation>
    </message>
    <message>
        <source>灭活后标签永远不会再应答，无法恢复。确定灭活吗？</source>
        <translation>A killed tag never answers again; this can never be undone. Kill the tag?</translation>
    </message>
    <message>
        <source>（未选择）</source>
        <translation>(nothing chosen)</translation>
    </message>
    <message>
        <source>读TID</source>
        <translation>Read TID</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>锁定参数</source>
        <translation>Lock payload</translation>
    </message>
    <message>
        <source>配置方案…</source>
        <translation>Profiles…</translation>
    </message>
    <message>
        <source>主动/被动读卡</source>
        <translation>Active/passive reading</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>UHF参数</source>
        <translation>UHF parameters</translation>
    </message>
    <message>
        <source>WiFi网络名称</source>
        <translation>WiFi network name</translation>
    </message>
    <message>
        <source>读卡器地址</source>
        <translation>Reader address</translation>
    </message>
    <message>
        <source>配置方案</source>
        <translation>Profiles</translation>
    </message>
    <message>
        <source>方案名称：</source>
        <translation>Profile name:</translation>
    </message>
    <message>
        <source>（未保存或载入配置方案）</source>
        <translation>(no profile saved or loaded)</translation>
    </message>
    <message>
        <source>文件：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>保存哪些设置</source>
        <translation>Settings to save</translation>
    </message>
    <message>
        <source>主动/被动读卡：</source>
        <translation>Active/passive reading:</translation>
    </message>
    <message>
        <source>WiFi密码的环境变量：</source>
        <translation>WiFi password variable:</translation>
    </message>
    <message>
        <source>WiFi密码不写入配置方案：应用时从这个环境变量读取。</source>
        <translation>The WiFi password is never written into the profile: it is read from this environment variable when the profile is applied.</translation>
    </message>
    <message>
        <source>保存为配置方案...</source>
        <translation>Save as profile...</translation>
    </message>
    <message>
        <source>保存配置方案</source>
        <translation>Save profile</translation>
    </message>
    <message>
        <source>配置方案 (*.json)</source>
        <translation>Profiles (*.json)</translation>
    </message>
    <message>
        <source>载入配置方案...</source>
        <translation>Load profile...</translation>
    </message>
    <message>
        <source>载入配置方案</source>
        <translation>Load profile</translation>
    </message>
    <message>
        <source>应用到当前读卡器</source>
        <translation>Apply to the current reader</translation>
    </message>
    <message>
        <source>逐台应用</source>
        <translation>Reader by reader</translation>
    </message>
    <message>
        <source>应用到插入的每台读卡器</source>
        <translation>Apply to each reader plugged in</translation>
    </message>
    <message>
        <source>已配置过的读卡器也再配置</source>
        <translation>Also readers configured before</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>首个失败的设置</source>
        <translation>First failed setting</translation>
    </message>
    <message>
        <source>方案名称：请填写配置方案的名称</source>
        <translation>Profile name: give the profile a name</translation>
    </message>
    <message>
        <source>WiFi密码的环境变量：WiFi密码不保存在配置方案中，请填写保存密码的环境变量名</source>
        <translation>WiFi password variable: the WiFi password is not saved in a profile; name the environment variable that holds it</translation>
    </message>
    <message>
        <source>保存哪些设置：请至少选择一组设置</source>
        <translation>Settings to save: choose at least one group</translation>
    </message>
    <message>
        <source>已保存配置方案“%1”：%2 项设置</source>
        <translation>Profile &quot;%1&quot; saved: %2 settings</translation>
    </message>
    <message>
        <source>密码不保存在配置方案中；应用前请设置环境变量：%1</source>
        <translation>Passwords are not saved in the profile; before applying, set the environment variables: %1</translation>
    </message>
    <message>
        <source>：无法读取（%1）</source>
        <translation>: cannot be read (%1)</translation>
    </message>
    <message>
        <source>：文件太大，不是配置方案</source>
        <translation>: too large to be a profile</translation>
    </message>
    <message>
        <source>已载入配置方案“%1”：%2 项设置</source>
        <translation>Profile &quot;%1&quot; loaded: %2 settings</translation>
    </message>
    <message>
        <source>已配置</source>
        <translation>configured</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>跳过（已有此配置方案）</source>
        <translation>skipped (has this profile)</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>cannot be opened</translation>
    </message>
    <message>
        <source>请先保存或载入配置方案</source>
        <translation>Save or load a profile first</translation>
    </message>
    <message>
        <source>正在应用配置方案“%1”…</source>
        <translation>Applying profile &quot;%1&quot;…</translation>
    </message>
    <message>
        <source>正在配置 %1…</source>
        <translation>Configuring %1…</translation>
    </message>
    <message>
        <source>等待读卡器插入…</source>
        <translation>Waiting for readers to be plugged in…</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>%1 已配置 %2，失败 %3，跳过 %4</source>
        <translation>%1 Configured %2, failed %3, skipped %4.</translation>
    </message>
    <message>
        <source>下一台读卡器。</source>
        <translation>Next reader.</translation>
    </message>
    <message>
        <source>仍使用之前载入的配置方案“%1”</source>
        <translation>The profile loaded before, &quot;%1&quot;, stays in use.</translation>
    </message>
</context>
</TS>
